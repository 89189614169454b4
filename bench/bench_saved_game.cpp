// Measures the saved game on a real file: one save of a long two-card game in play (the snapshot
// made JSON and the row replaced in one committed transaction, as after every call and daub), and
// reading it back and checking it, as the menu does when it opens.

#include "saving/SavedGameStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A two-card 75-ball game 50 calls in, half of both cards marked, a few patterns scored.
GameSnapshot longGame() {
    GameSnapshot snapshot;
    snapshot.mode = Gametype::DualCardHard;
    snapshot.seed = 123456;
    snapshot.recordId = 42;
    snapshot.ballOrder.resize(75);
    std::iota(snapshot.ballOrder.begin(), snapshot.ballOrder.end(), 1);
    snapshot.called.assign(snapshot.ballOrder.begin(), snapshot.ballOrder.begin() + 50);
    for (int c = 0; c < 2; ++c) {
        GameSnapshot::Card card;
        for (std::size_t i = 0; i < 25; ++i) {
            card.values[i] = static_cast<int>(i / 5 * 15 + i % 5 + 1);
            card.marked[i] = i % 2 == 0;
        }
        card.rows = {0, 2};
        card.corners = true;
        snapshot.cards.push_back(card);
    }
    snapshot.score = 4560;
    snapshot.gameClock = 31.5f;
    return snapshot;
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
