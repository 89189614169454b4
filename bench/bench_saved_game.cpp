// Measures the saved game on a real file (in the temporary folder: it must be on a disk, not in
// memory, for the synchronised figure to mean anything): one save of a long two-card game in play
// (the snapshot made JSON and the row replaced in one committed transaction whose log is
// synchronised, as after every call and daub) beside the same save not synchronised, and reading
// it back and checking it, as the menu does when it opens.

#include "rules/DealRandom.h"
#include "saving/SavedGameStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A two-card 75-ball game 50 calls in, the called numbers of both cards marked and their whole
// rows scored: a state the saved game's checks accept, as a real game's is.
GameSnapshot longGame() {
    GameSnapshot snapshot;
    snapshot.mode = Gametype::DualCardHard;
    snapshot.seed = 123456;
    snapshot.recordId = 42;
    snapshot.ballOrder.resize(75);
    std::iota(snapshot.ballOrder.begin(), snapshot.ballOrder.end(), 1);
    DealRandom(*snapshot.seed).shuffle(snapshot.ballOrder);
    snapshot.called.assign(snapshot.ballOrder.begin(), snapshot.ballOrder.begin() + 50);
    const std::set<int> called(snapshot.called.begin(), snapshot.called.end());
    for (int c = 0; c < 2; ++c) {
        GameSnapshot::Card card;
        for (std::size_t i = 0; i < 25; ++i) {
            // Column i % 5 holds letter i % 5's numbers; the second card takes the next five.
            card.values[i] = static_cast<int>(i % 5 * 15 + i / 5 + 1 + static_cast<std::size_t>(c) * 5);
            card.marked[i] = i == 12 || called.count(card.values[i]) > 0;
        }
        for (int row = 0; row < 5; ++row)
            if (std::all_of(card.marked.begin() + row * 5, card.marked.begin() + row * 5 + 5,
                            [](bool marked) { return marked; }))
                card.rows.push_back(row);
        snapshot.cards.push_back(card);
    }
    snapshot.score = 4560;
    snapshot.gameClock = 31.5f;
    return snapshot;
}

// The floor: the same row replaced in the same kind of file, committed without synchronising the
// log (synchronous=NORMAL, what every save did before a power cut was taken into account).
double unsyncedSaveMicroseconds(const std::filesystem::path& file, const std::string& state, int saves) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA wal_autocheckpoint = 16;"
                 "CREATE TABLE saved_game (id INTEGER PRIMARY KEY, saved_at_ms INTEGER, state TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* save = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO saved_game VALUES (1, ?, ?)", -1, &save, nullptr);
    const auto start = Clock::now();
    for (int i = 0; i < saves; ++i) {
        sqlite3_bind_int64(save, 1, i);
        sqlite3_bind_text(save, 2, state.c_str(), static_cast<int>(state.size()), SQLITE_STATIC);
        sqlite3_step(save);
        sqlite3_reset(save);
    }
    const double each = microsecondsSince(start) / saves;
    sqlite3_finalize(save);
    sqlite3_close(db);
    return each;
}

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-saved-game-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        SavedGameStore& store = SavedGameStore::instance();
        store.open(folder / SavedGameStore::fileName);
        const GameSnapshot snapshot = longGame();
        store.save(snapshot); // opens the file
        constexpr int saves = 1000;
        double total = 0;
        double longest = 0;
        for (int i = 0; i < saves; ++i) {
            const auto start = Clock::now();
            store.save(snapshot);
            const double took = microsecondsSince(start);
            total += took;
            longest = std::max(longest, took);
        }
        std::printf("save of a two-card game 50 calls in: %.1f us, the longest of %d %.1f us\n",
                    total / saves, saves, longest);
        // What synchronising every save (so that a power cut loses at most the save it cuts) costs.
        const double floor =
            unsyncedSaveMicroseconds(folder / "floor.sqlite3", snapshot.toJson().dump(), saves);
        std::printf("  the same save not synchronised (floor): %.1f us; synchronised: %.1fx the floor, "
                    "goal: under 1 ms a save\n",
                    floor, total / saves / floor);

        constexpr int loads = 200;
        const auto start = Clock::now();
        for (int i = 0; i < loads; ++i)
            if (!store.load())
                return 1;
        std::printf("read back and checked: %.1f us\n", microsecondsSince(start) / loads);
        std::printf("saved game file: %.0f KB (with its write-ahead log %.0f KB)\n",
                    static_cast<double>(std::filesystem::file_size(folder / SavedGameStore::fileName)) / 1024,
                    static_cast<double>(std::filesystem::file_size(
                        folder / (std::string(SavedGameStore::fileName) + "-wal"))) /
                        1024);
        store.close();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
