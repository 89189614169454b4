#pragma once

#include "records/RecordStore.h"
#include "rules/GameRecord.h"

#include <array>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

// The figures of the statistics screen, worked out from the records. Finished games count;
// an unfinished (killed) game counts only as unfinished.
struct Statistics {
    static constexpr std::size_t ChartGames = 50;

    struct Mode {
        int games = 0;
        int best = 0;
        double average = 0;
        int patterns = 0;
        int blackouts = 0;
        int wrongDaubs = 0;
        int wrongClaims = 0;
    };
    // One finished game on the charts.
    struct ChartGame {
        std::int64_t id = 0;
        Gametype mode = Gametype::SingleCardEasy;
        int total = 0;
        // The mean time from call to daub, seconds; none when nothing called was daubed.
        std::optional<double> reaction;
    };

    std::array<Mode, 4> modes{};
    // The last finished games, oldest first, at most `ChartGames`.
    std::vector<ChartGame> chart;
    // The last finished game's numbers that were called, stood on a card and were never daubed.
    std::vector<std::pair<int, int>> missed; // (number, card)
    std::int64_t missedGameId = 0;
    int unfinished = 0;
    int todayBest = 0;
    int allTimeBest = 0;
    int dailyStreak = 0;
    std::optional<int> todayDaily;

    // `newestFirst`: the kept games; `lastFinished`: the newest finished game's record (for the
    // missed numbers); `folded`: the totals of older games; `daily`: the daily scores by date;
    // `todayBest`, `allTimeBest`: the stored best scores.
    static Statistics Compute(const std::vector<GameSummary>& newestFirst, const GameRecord* lastFinished,
                              const std::array<FoldedTotals, 4>& folded,
                              const std::map<std::string, int, std::less<>>& daily, const std::string& today,
                              int todayBest, int allTimeBest);
    // The same from whole records, newest first.
    static Statistics Compute(const std::vector<GameRecord>& newestFirst,
                              const std::array<FoldedTotals, 4>& folded,
                              const std::map<std::string, int, std::less<>>& daily, const std::string& today,
                              int todayBest, int allTimeBest);
    // From the process's record store, the settings store and today's date.
    static Statistics FromStores();

    nlohmann::json json() const;
};
