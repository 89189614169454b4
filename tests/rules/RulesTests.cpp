// The rules library on its own, linked without the engine: the deal, the ball schedule and a
// daub's value, the powerup stream, the verdicts, the record's JSON form and the replay.

#include "rules/BallSchedule.h"
#include "rules/Deal.h"
#include "rules/GameRecord.h"
#include "rules/PowerupStream.h"
#include "rules/PowerupType.h"
#include "rules/Replay.h"
#include "rules/RulesGame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

// Checks the rules library from single results up to a whole game judged again. Deal, BallSchedule
// and PowerupStream are asked directly, and the fixed seed gives each run the same deal and draws.
// For the replay, a RulesGame is driven call by call and its verdicts are written into a
// GameRecord, which Replay then judges from the seed alone. The order of those calls matters: a
// daub or claim is judged by what the game has called and daubed so far, and the breakdown is
// taken last, when the scoring is over.
constexpr std::uint64_t seed = 4242;

TEST(Deal, EveryModeDealsItsBallsOnceAndEachCardsColumnsFromTheirLetters) {
    for (Gametype mode : {Gametype::SingleCardEasy, Gametype::SingleCardHard, Gametype::DualCardEasy,
                          Gametype::DualCardHard}) {
        const DealtGame game = Deal(mode, seed);
        const int top = TopBall(mode);
        // A set drops duplicates, so its size equals the top ball only if that many different
        // numbers were dealt.
        EXPECT_EQ(std::set<int>(game.ballOrder.begin(), game.ballOrder.end()).size(),
                  static_cast<std::size_t>(top));
        ASSERT_EQ(game.cards.size(), static_cast<std::size_t>(CardCount(mode)));
        for (const auto& card : game.cards) {
            ASSERT_EQ(card.size(), 25u);
            EXPECT_EQ(std::set<int>(card.begin(), card.end()).size(), 25u);
            // Cells run row by row, so cell % 5 is the column, and each letter owns top / 5
            // consecutive numbers. With 75 balls that is 15 a letter: number 16 gives (16 - 1) /
            // 15 = 1 and belongs in column 1, as in cell 1, 6 or 11. The centre, cell 12, holds a
            // number like the others.
            for (int cell = 0; cell < 25; ++cell) {
                const int letter = (card[static_cast<std::size_t>(cell)] - 1) / (top / 5);
                EXPECT_EQ(letter, cell % 5) << "cell " << cell;
            }
        }
        // The same seed must give an equal deal, since a replay rebuilds the deal from the seed;
        // the next seed must give another.
        EXPECT_EQ(Deal(mode, seed), game);
        EXPECT_NE(Deal(mode, seed + 1), game);
    }
}

TEST(BallSchedule, TheValueFallsOverTheMainIntervalAndStandsWhileTheBallEnters) {
    struct Case {
        double at; // play seconds after the call
        double interval;
        bool first;
        int points;
        int band;
    };
    // A ball enters for 0.65 s, then its value is 100 plus 100 for each 3 s left of the interval,
    // cut to a whole number. At 1.15 s, 2.5 s are left: 183.33 gives 183. A 1.5 s interval
    // therefore starts at 150, not 200. The band is 2 with at least 2 s left, 1 with at least 1 s
    // and 0 below that, hence the pair 1.65 and 1.6501 on either side of an edge. During the entry
    // a daub is worth 100, or 0 when `first` is set.
    for (const Case& test :
         {Case{0.3, 3, false, 100, 2}, Case{0.3, 3, true, 0, 2}, Case{0.65, 3, false, 200, 2},
          Case{1.15, 3, false, 183, 2}, Case{1.65, 3, false, 166, 2}, Case{1.6501, 3, false, 166, 1},
          Case{2.15, 3, false, 150, 1}, Case{2.65, 3, false, 133, 1}, Case{2.7, 3, false, 131, 0},
          Case{3.65, 3, false, 100, 0}, Case{0.65, 1.5, false, 150, 1}, Case{2.15, 1.5, false, 100, 0}}) {
        const auto daub = BallSchedule::DaubOfLatest(10, test.interval, test.first, 10 + test.at);
        EXPECT_EQ(daub.points, test.points) << test.at << " s after the call";
        EXPECT_EQ(daub.band, test.band) << test.at << " s after the call";
    }
    // The next call comes after the entry and the whole interval: 10 + 0.65 + 3 = 13.65.
    EXPECT_DOUBLE_EQ(BallSchedule::NextCallAt(10, 3), 13.65);
    EXPECT_DOUBLE_EQ(BallSchedule::NextCallAt(10, 1.5), 12.15);
}

TEST(PowerupStream, IsFixedBySeedAndGoesOnFromTheCountOfDrawnValues) {
    PowerupStream stream(seed);
    const int offer = stream.Offer(3);
    // Drawn after the offer, so these positions depend on how many values the offer used up. The
    // resumed stream below must skip just as many.
    const std::vector<int> panel = stream.PanelPositions(20, 4);
    EXPECT_EQ(std::set<int>(panel.begin(), panel.end()).size(), 4u);
    EXPECT_TRUE(std::all_of(panel.begin(), panel.end(), [](int p) { return p >= 0 && p < 20; }));

    PowerupStream again(seed);
    EXPECT_EQ(again.Offer(3), offer);
    // The count is read after the offer and before any panel draw. A stream started from the seed
    // and this count must therefore give the panel that followed the offer.
    PowerupStream resumed(seed, again.drawn());
    EXPECT_EQ(resumed.PanelPositions(20, 4), panel) << "a resumed game draws on where it was";
    EXPECT_EQ(PowerupStream(seed).PanelPositions(3, 4).size(), 3u) << "fewer cells than slots give them all";

    // The first values of the stream for seed 4242, as every machine draws them.
    PowerupStream fixed(seed);
    // Pinned values catch a change of generator or of its reduction to a range, which the
    // comparisons above would miss because both of their sides would change together.
    std::vector<std::uint64_t> firsts;
    for (int i = 0; i < 4; ++i)
        firsts.push_back(fixed.below(1000));
    EXPECT_EQ(firsts, (std::vector<std::uint64_t>{347, 528, 91, 321}));
}

// A finished game played by the rules alone, as a game screen records it.
GameRecord playedRecord() {
    GameRecord record;
    record.mode = Gametype::SingleCardHard;
    record.seed = seed;
    RulesGame game(record.mode, record.seed);
    record.ballOrder = game.deal().ballOrder;
    record.cards = game.deal().cards;
    double wall = 0;
    for (int call = 0; call < 12; ++call) {
        // The schedule itself gives the time of each call, so the record keeps to it exactly.
        const double at = game.NextCallAt();
        // The wall clock gains 0.01 s a call on the play clock, 0.11 s by the twelfth, so the two
        // clocks of the record are close but not equal.
        wall = at + 0.01 * call;
        const int number = game.Call(at, false);
        record.calls.push_back({number, at, wall});
        if (const auto cell = game.CellOf(0, number)) {
            // The daub comes 0.4 s after the ball has entered, 1.05 s after its call, and so
            // before the next call.
            const double daubAt = at + 0.65 + 0.4;
            const auto judged = game.Daub(0, *cell, daubAt);
            record.daubs.push_back({number, 0, daubAt, daubAt - at, judged.points,
                                    std::string(DaubKindName(judged.kind)), judged.picked, wall + 1.05});
        }
    }
    // Only 12 balls were called, so the last of the order is still to come. If it is on the card,
    // daubing it adds a wrong daub, which has no reaction time because there was no call to react
    // to.
    const int notCalled = record.ballOrder.back();
    if (const auto cell = game.CellOf(0, notCalled)) {
        const auto judged = game.Daub(0, *cell, game.NextCallAt() - 1);
        record.daubs.push_back(
            {notCalled, 0, game.NextCallAt() - 1, std::nullopt, judged.points, "wrong", false, wall + 2});
    }
    // The claim is recorded as the game judges it, right or wrong, so the record is sound either
    // way.
    const auto claim = game.Claim(0);
    record.claims.push_back({0, game.NextCallAt() - 0.5, {}, claim.points, claim.wrong, wall + 2.5});
    for (const BingoPattern* pattern : claim.patterns)
        record.claims.back().patterns.push_back(PatternName(*pattern));
    record.finished = true;
    // Taken after the claim, since an earlier breakdown would lack the claim's points and the
    // total would not follow.
    record.breakdown = game.Breakdown();
    return record;
}

TEST(Replay, APlayedRecordIsSoundAndComesToItsTotal) {
    const GameRecord record = playedRecord();
    const ReplayResult result = Replay(record);
    EXPECT_TRUE(result.sound()) << ReplayJson(result).dump();
    EXPECT_EQ(result.total(), record.total());
    EXPECT_FALSE(record.daubs.empty());
}

TEST(Replay, ARecordEditedToBreakARuleReportsThatRule) {
    struct Case {
        const char* edit;
        BrokenRuleKind rule;
        std::function<void(GameRecord&)> apply;
    };
    // Each edit gets a fresh record and must bring up its own rule; it may break others as well,
    // because only the named one is looked for. Swapping calls alone contradicts the record's ball
    // order, while swapping both alike keeps them in agreement and leaves only the seed to tell
    // that the deal is wrong.
    const std::vector<Case> cases{
        {"two calls swapped", BrokenRuleKind::CallOrder,
         [](GameRecord& r) { std::swap(r.calls[2].number, r.calls[3].number); }},
        {"a call early", BrokenRuleKind::CallSchedule, [](GameRecord& r) { r.calls[4].time -= 0.5; }},
        {"order and calls swapped alike", BrokenRuleKind::Deal,
         [](GameRecord& r) {
             std::swap(r.ballOrder[0], r.ballOrder[1]);
             std::swap(r.calls[0].number, r.calls[1].number);
         }},
        {"a daub before its call", BrokenRuleKind::DaubBeforeCall,
         [](GameRecord& r) {
             r.daubs.front().time = r.calls.front().time - 1;
             r.daubs.front().wallTime = -1;
         }},
        {"a daub of a number not on the card", BrokenRuleKind::DaubNotOnCard,
         [](GameRecord& r) { r.daubs.front().number = 0; }},
        {"a daub worth more", BrokenRuleKind::DaubVerdict,
         [](GameRecord& r) { r.daubs.front().points += 20; }},
        {"a pick outside its panel", BrokenRuleKind::PickOutsidePanel,
         [](GameRecord& r) {
             // A new game and a new stream give the four numbers that a panel opened before any
             // call would show, so the panel itself is right and only the pick of 99 is not. The
             // wall times -3, -2 and -1 put offer, use and pick in that order.
             RulesGame game(r.mode, r.seed);
             PowerupStream stream(r.seed);
             std::vector<int> numbers;
             for (int position : stream.PanelPositions(24, 4))
                 numbers.push_back(r.cards[0][static_cast<std::size_t>(
                     game.ToDaub(0)[static_cast<std::size_t>(position)])]);
             r.offers.push_back({"extraBall", 0, -3});
             r.powerups.push_back({"extraBall", 0, -2, std::nullopt});
             r.panels.push_back({0, numbers, 99, 0, -2, -1});
         }},
        {"an offer the stream does not draw", BrokenRuleKind::Offer,
         [](GameRecord& r) {
             // Moving one on modulo 3 always names another of the three types: a drawn 2 becomes
             // 0.
             const int drawn = PowerupStream(r.seed).Offer(3);
             r.offers.push_back({PowerupTypeName(static_cast<PowerupType>((drawn + 1) % 3)), 0, -1});
         }},
        {"a claim scored otherwise", BrokenRuleKind::ClaimVerdict,
         [](GameRecord& r) { r.claims.front().wrong = !r.claims.front().wrong; }},
        {"a total that does not follow", BrokenRuleKind::Total,
         [](GameRecord& r) { r.breakdown->total += 100; }},
    };
    for (const Case& test : cases) {
        GameRecord record = playedRecord();
        test.apply(record);
        const ReplayResult result = Replay(record);
        EXPECT_TRUE(result.breaks(test.rule)) << test.edit << ": " << ReplayJson(result).dump();
    }
    GameRecord old = playedRecord();
    old.format = 1;
    EXPECT_TRUE(Replay(old).breaks(BrokenRuleKind::NotReplayable));
}

// A single-card claim's checks score one pattern of a kind a quarter of a second after another:
// a daub meanwhile that completes the next counts for the claim, one after its checks end does not.
TEST(Replay, APatternCompletedWhileTheClaimsChecksRunCountsForTheClaim) {
    // The late daub falls 0.2 s after the claim, before the first quarter second is over, or 5 s
    // after it, when the checks have ended.
    for (const double lastDaubAfterClaim : {0.2, 5.0}) {
        GameRecord record;
        record.mode = Gametype::SingleCardHard;
        record.seed = seed;
        RulesGame game(record.mode, record.seed);
        record.ballOrder = game.deal().ballOrder;
        record.cards = game.deal().cards;
        double at = 0;
        // With all balls called, each number on the card can be daubed, and the CalledAt result
        // that the helper below dereferences has a value.
        while (!game.AllCalled()) {
            at = game.NextCallAt();
            record.calls.push_back({game.Call(at, false), at, at});
        }
        auto daub = [&](int cell, double wall) {
            const int number = record.cards[0][static_cast<std::size_t>(cell)];
            const auto judged = game.Daub(0, cell, at + 10);
            record.daubs.push_back({number, 0, at + 10, at + 10 - *game.CalledAt(number), judged.points,
                                    std::string(DaubKindName(judged.kind)), false, wall});
        };
        for (int cell = 0; cell < 5; ++cell)
            daub(cell, at + 10);
        // Four cells of row 3 are daubed, and cell 19 is left out so that the claim finds row 0
        // alone.
        for (int cell = 15; cell < 19; ++cell)
            daub(cell, at + 10);
        const auto claim = game.Claim(0);
        ASSERT_EQ(claim.patterns.size(), 1u) << "row 0";
        // The record claims both rows in both runs. Play time stands at at + 10 throughout, so
        // only the wall times tell whether row 3 was completed soon enough.
        record.claims.push_back({0, at + 10, {"row 0", "row 3"}, 1000, false, at + 11});
        daub(19, at + 11 + lastDaubAfterClaim);
        // Adds the late row to the game's own score, so that the breakdown matches the two rows
        // claimed.
        game.ScoreLatePattern(0, BingoPatterns[3]);
        record.finished = true;
        record.breakdown = game.Breakdown();
        const ReplayResult result = Replay(record);
        if (lastDaubAfterClaim < 1)
            EXPECT_TRUE(result.sound()) << ReplayJson(result).dump();
        else
            EXPECT_TRUE(result.breaks(BrokenRuleKind::ClaimVerdict)) << ReplayJson(result).dump();
    }
}

TEST(GameRecordJson, EveryFieldGoesThereAndBackAndAFormatOneBodyReadsAsNotReplayable) {
    GameRecord record = playedRecord();
    record.id = 7;
    record.rulesVersion = "2";
    record.clientVersion = "0.1.0";
    record.platform = "linux";
    // The lists and optional fields that playedRecord leaves empty are filled here, since a field
    // lost on the way would otherwise compare equal to its default.
    record.offers.push_back({"freeDaub", 1.5, 2.5});
    record.powerups.push_back({"freeDaub", 2, 3, 4.5});
    record.panels.push_back({1, {3, 17, 40, 61}, 40, 5, 6, 9});
    record.pauses.push_back({6, 7, 12.25});
    record.extraTimeOffer = ExtraTimeRecord{120, 140, true, 120, 143};
    record.extraTime = true;
    EXPECT_EQ(RecordFromJson(RecordJson(record)), record);

    nlohmann::json formatOne = RecordJson(record);
    // Taking these keys out leaves a body without a format number, which must be read as format 1
    // and not as an error.
    for (const char* key : {"format", "offers", "panels", "pauses", "extraTimeOffer", "rulesVersion"})
        formatOne.erase(key);
    const GameRecord old = RecordFromJson(formatOne);
    EXPECT_EQ(old.format, 1);
    EXPECT_FALSE(old.replayable());
    EXPECT_TRUE(old.offers.empty());
}

} // namespace
