/*
 * Turns the stored games into the figures of the statistics screen and writes them as JSON.
 * FromStores gathers the inputs from the record store, the settings and the clock and hands them
 * to the summary form of Compute, which takes them all as arguments and so can run on made-up
 * data. The form taking whole records reduces them to summaries and joins the same path. Both rely
 * on their input being newest first.
 */
#include "records/Statistics.h"

#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "records/DailyGame.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

Statistics Statistics::Compute(const std::vector<GameSummary>& newestFirst, const GameRecord* lastFinished,
                               const std::array<FoldedTotals, 4>& folded,
                               const std::map<std::string, int, std::less<>>& daily, const std::string& today,
                               int todayBest, int allTimeBest) {
    Statistics result;
    result.todayBest = todayBest;
    result.allTimeBest = allTimeBest;
    // The exact sums stay outside Mode, which holds only the average. Two folded games with a sum
    // of 300 and one kept game of 150 give 450 / 3 = 150.
    std::array<long long, 4> sums{};
    for (std::size_t mode = 0; mode < 4; ++mode) {
        const FoldedTotals& old = folded[mode];
        Mode& figures = result.modes[mode];
        figures.games = old.games;
        figures.best = old.best;
        figures.patterns = old.patterns;
        figures.blackouts = old.blackouts;
        figures.wrongDaubs = old.wrongDaubs;
        figures.wrongClaims = old.wrongClaims;
        sums[mode] = old.totalSum;
    }
    for (const GameSummary& game : newestFirst) {
        // Skipped before anything is added, so a killed game touches no total, best or chart
        // entry.
        if (!game.finished) {
            ++result.unfinished;
            continue;
        }
        const auto mode = static_cast<std::size_t>(game.mode);
        // The cast makes a negative mode a huge index, so this one test guards the array at both
        // ends.
        if (mode >= 4)
            continue;
        Mode& figures = result.modes[mode];
        // The first finished game of its mode sets the best, even when its total is negative.
        figures.best = figures.games == 0 ? game.total : std::max(figures.best, game.total);
        ++figures.games;
        sums[mode] += game.total;
        figures.patterns += game.patterns;
        figures.blackouts += game.blackout ? 1 : 0;
        figures.wrongDaubs += game.wrongDaubs;
        figures.wrongClaims += game.wrongClaims;
        // The input is newest first, so the first 50 finished games met are the newest ones.
        // Folded games have only sums and never reach the chart.
        if (result.chart.size() < ChartGames)
            result.chart.push_back({game.id, game.mode, game.total, game.reaction});
    }
    // A mode without finished games keeps the average 0, as dividing by its count would give NaN.
    for (std::size_t mode = 0; mode < 4; ++mode)
        if (result.modes[mode].games > 0)
            result.modes[mode].average = static_cast<double>(sums[mode]) / result.modes[mode].games;
    // Collected newest first, but the chart runs from oldest to newest.
    std::reverse(result.chart.begin(), result.chart.end());
    // Without a finished game the missed list stays empty and its game id 0.
    if (lastFinished) {
        result.missed = lastFinished->missedNumbers();
        result.missedGameId = lastFinished->id;
    }
    result.dailyStreak = DailyGame::Streak(daily, today);
    // Left empty when today has no daily score, so that a score of 0 can be told from none.
    if (const auto found = daily.find(today); found != daily.end())
        result.todayDaily = found->second;
    return result;
}

Statistics Statistics::Compute(const std::vector<GameRecord>& newestFirst,
                               const std::array<FoldedTotals, 4>& folded,
                               const std::map<std::string, int, std::less<>>& daily, const std::string& today,
                               int todayBest, int allTimeBest) {
    std::vector<GameSummary> summaries;
    // Points into the caller's vector, which outlives the call, so the record is not copied. The
    // first finished one met is the newest.
    const GameRecord* last = nullptr;
    for (const GameRecord& record : newestFirst) {
        summaries.push_back(GameSummary::Of(record));
        if (!last && record.finished)
            last = &record;
    }
    return Compute(summaries, last, folded, daily, today, todayBest, allTimeBest);
}

Statistics Statistics::FromStores() {
    RecordStore& store = RecordStore::instance();
    const auto& settings = engine::SettingsStore::instance();
    // Held in a local because Compute gets a pointer into it. The whole record is needed here,
    // since the missed numbers are worked out from it and not from a summary.
    const std::optional<GameRecord> last = store.lastFinished();
    const std::string today = engine::Clock::today();
    // The stored best of the day is another day's until a game ends today.
    const int todayBest =
        settings.getString("LastSavedDate") == today ? settings.getInt("TodayBestScore") : 0;
    return Compute(store.summaries(), last ? &*last : nullptr, store.folded(), store.dailyResults(), today,
                   todayBest, settings.getInt("AllTimeBestScore"));
}

// Figures that may be absent are written as null, so every key is present in each answer.
nlohmann::json Statistics::json() const {
    auto modesJson = nlohmann::json::object();
    for (std::size_t mode = 0; mode < 4; ++mode) {
        const Mode& figures = modes[mode];
        // Keyed by the mode's name. The average is rounded to one decimal here only, 12.34
        // becoming 12.3, while the struct keeps it unrounded.
        modesJson[GametypeName(static_cast<Gametype>(mode))] = {
            {"games", figures.games},
            {"best", figures.best},
            {"average", std::round(figures.average * 10) / 10},
            {"patterns", figures.patterns},
            {"blackouts", figures.blackouts},
            {"wrongDaubs", figures.wrongDaubs},
            {"wrongClaims", figures.wrongClaims}};
    }
    auto chartJson = nlohmann::json::array();
    for (const ChartGame& game : chart)
        chartJson.push_back(
            {{"id", game.id},
             {"mode", GametypeName(game.mode)},
             {"total", game.total},
             {"reaction", game.reaction ? nlohmann::json(*game.reaction) : nlohmann::json(nullptr)}});
    auto missedJson = nlohmann::json::array();
    for (const auto& [number, card] : missed)
        missedJson.push_back({{"number", number}, {"card", card}});
    return {{"modes", modesJson},
            {"lastGames", chartJson},
            {"missed", {{"game", missedGameId}, {"numbers", missedJson}}},
            {"unfinished", unfinished},
            {"TodayBestScore", todayBest},
            {"AllTimeBestScore", allTimeBest},
            {"dailyStreak", dailyStreak},
            {"todayDaily", todayDaily ? nlohmann::json(*todayDaily) : nlohmann::json(nullptr)}};
}
