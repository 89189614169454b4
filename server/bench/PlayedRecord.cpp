/*
 * Plays a whole game against the rules with a simulated player and writes down each step as a game
 * record. The seed fixes the deal, while the player's delays come from a separate generator seeded
 * with reactionSeed. Each pass of the main loop calls one ball, daubs it where a card has it, and
 * claims if that daub finished a pattern.
 */
#include "server/bench/PlayedRecord.h"

#include "rules/BallSchedule.h"
#include "rules/BingoPattern.h"
#include "rules/DaubKind.h"
#include "rules/RulesGame.h"
#include "rules/RulesVersion.h"

#include <random>

GameRecord PlayedRecord::play(std::uint64_t seed, Gametype mode) const {
    constexpr double gameSeconds = 120;
    RulesGame game(mode, seed);
    GameRecord record;
    record.format = GameRecord::CurrentFormat;
    record.rulesVersion = std::string(RulesVersion);
    record.clientVersion = "test";
    record.platform = "linux";
    record.startedAt = "2027-01-04 09:00:00";
    record.date = "2027-01-04";
    record.mode = mode;
    record.seed = seed;
    record.kind = RecordKind::Daily;
    record.ballOrder = game.deal().ballOrder;
    record.cards = game.deal().cards;

    std::mt19937_64 reactions(reactionSeed);
    const auto reaction = [&] {
        // The top 53 bits fit a double exactly, giving a value from 0 up to but not including 1;
        // 0.5 with the default range means a reaction of 1.0 s.
        const double unit = static_cast<double>(reactions() >> 11) / static_cast<double>(1ull << 53);
        return BallSchedule::Rounded(fastest + (slowest - fastest) * unit);
    };
    const auto wall = [&](double play) { return BallSchedule::Rounded(play + countdown); };

    while (!game.AllCalled() && game.NextCallAt() < gameSeconds && !game.Blackout()) {
        const double at = game.NextCallAt();
        const int number = game.Call(at, false);
        record.calls.push_back({number, at, wall(at)});
        for (int card = 0; card < static_cast<int>(record.cards.size()); ++card) {
            const std::optional<int> cell = game.CellOf(card, number);
            if (!cell || *cell == FreeCell || game.Daubed(card, *cell))
                continue;
            const double daubAt = BallSchedule::Rounded(at + reaction());
            const RulesGame::DaubResult daub = game.Daub(card, *cell, daubAt);
            // The reaction is rounded again because subtracting two rounded doubles can leave a
            // tiny remainder.
            record.daubs.push_back({number, card, daubAt, BallSchedule::Rounded(daubAt - at), daub.points,
                                    std::string(DaubKindName(daub.kind)), daub.picked, wall(daubAt)});
            bool complete = false;
            for (const BingoPattern& pattern : BingoPatterns) {
                // A pattern already scored starts as false, so an old bingo doesn't set off
                // another claim. Cells are numbered row by row, five to a row: row 2, column 3 is
                // 13. The free cell counts as filled without a daub.
                bool all = !game.Scored(card, pattern);
                for (const CardCell& patternCell : pattern.cells())
                    all = all && (patternCell.row * 5 + patternCell.column == FreeCell ||
                                  game.Daubed(card, patternCell.row * 5 + patternCell.column));
                complete = complete || all;
            }
            if (!complete)
                continue;
            const double claimAt = BallSchedule::Rounded(daubAt + 0.5);
            const RulesGame::ClaimResult claim = game.Claim(card);
            std::vector<std::string> patterns;
            for (const BingoPattern* pattern : claim.patterns)
                patterns.push_back(PatternName(*pattern));
            record.claims.push_back({card, claimAt, patterns, claim.points, claim.wrong, wall(claimAt)});
        }
    }
    record.finished = true;
    record.breakdown = game.Breakdown();
    return record;
}
