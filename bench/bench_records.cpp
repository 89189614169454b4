// Measures the game records on a real file: one progress write of a game in play (its row
// rewritten after a call or a daub, as the game does after every event), the end of a game with
// 1,000 games kept (one transaction that also folds the oldest game), and working out the
// statistics page's figures from 1,000 kept games.

#include "platform/log/Log.h"
#include "records/RecordStore.h"
#include "records/Statistics.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A record the size of a long two-card game: 75 balls, 50 calls, 40 daubs, 6 claims.
GameRecord fullRecord() {
    GameRecord record;
    record.mode = Gametype::DualCardHard;
    record.date = "2027-05-01";
    record.startedAt = "2027-05-01 10:00:00";
    for (int number = 1; number <= 75; ++number)
        record.ballOrder.push_back(number);
    record.cards.assign(2, std::vector<int>(25, 7));
    for (int i = 0; i < 50; ++i)
        record.calls.push_back({i + 1, i * 3.65});
    for (int i = 0; i < 40; ++i)
        record.daubs.push_back({i + 1, i % 2, i * 3.65 + 1.2, 1.2, 160, "timely", false});
    for (int i = 0; i < 6; ++i)
        record.claims.push_back({0, i * 20.0, {"row 1"}, 500, false});
    return record;
}

} // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench-records-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        RecordStore store;
        store.open(folder / "records.sqlite3");
        GameRecord record = fullRecord();
        for (int game = 0; game < static_cast<int>(RecordStore::DefaultKeptGames); ++game) {
            GameRecord copy = record;
            store.begin(copy);
            copy.breakdown = ScoreBreakdown::Of(3000 + game, 1500, 1, 1, false);
            store.finish(copy);
        }

        GameRecord playing = record;
        store.begin(playing);
        constexpr int writes = 500;
        auto start = Clock::now();
        for (int i = 0; i < writes; ++i)
            store.update(playing);
        std::printf("progress write of a game in play: %.1f us\n", microsecondsSince(start) / writes);

        constexpr int ends = 50;
        double endTotal = 0;
        for (int i = 0; i < ends; ++i) {
            GameRecord ending = record;
            store.begin(ending);
            ending.breakdown = ScoreBreakdown::Of(2000, 500, 0, 0, false);
            start = Clock::now();
            store.finish(ending);
            endTotal += microsecondsSince(start);
        }
        std::printf("end of a game, 1000 kept, the oldest folded: %.1f us\n", endTotal / ends);

        start = Clock::now();
        const std::optional<GameRecord> last = store.lastFinished();
        const Statistics stats =
            Statistics::Compute(store.summaries(), last ? &*last : nullptr, store.folded(),
                                store.dailyResults(), "2027-05-01", 0, 0);
        std::printf("statistics of %d games (1000 kept, the rest folded): %.1f ms\n", stats.modes[3].games,
                    microsecondsSince(start) / 1000);
        std::printf("records file with 1000 games: %.0f KB\n",
                    static_cast<double>(std::filesystem::file_size(folder / "records.sqlite3")) / 1024);
    }
    {
        // As at every launch of a player with a long history (the file is in the page cache).
        RecordStore store;
        auto start = Clock::now();
        store.open(folder / "records.sqlite3");
        std::printf("opening the records file with 1000 games: %.1f ms\n", microsecondsSince(start) / 1000);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
