// Game set-up, card generation and ball calling on a hand-built game screen.
#include "core/CellType.h"
#include "core/GameServices.h"
#include "core/NumberValues.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "screens/MenuScript.h"
#include "tests/support/GameScreen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <numeric>
#include <set>

using testsupport::GameScreen;
using Card = GameScreen::Card;

namespace {

// Compares the whole line and its level, so a message with additional words, or the same words at
// another level, does not count as logged.
bool logged(std::string_view text, engine::Log::Level level = engine::Log::Level::Info) {
    for (const auto& line : engine::Log::recentLines())
        if (line.level == level && line.text == text)
            return true;
    return false;
}

// Gives 1 to top in order, and an empty list for 0. A negative top would turn into a huge size in
// the cast.
std::vector<int> oneTo(int top) {
    std::vector<int> numbers(static_cast<std::size_t>(top));
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

} // namespace

TEST(GameSetup, OpeningCountsTheGameLogsTheModeAndStartsTheStarterAfterATenthOfASecond) {
    int interstitials = 0;
    // The callback prepares the store and the services before the game opens: the stored 9 becomes
    // 10 on opening, and the request for an advert comes with that tenth game.
    GameScreen screen(Gametype::DualCardHard, 7, [&] {
        engine::SettingsStore::instance().setInt("GameCount", 9);
        GameServices::requestInterstitial = [&] { ++interstitials; };
    });
    EXPECT_TRUE(screen.shown("Loading"));
    EXPECT_FALSE(screen.shown("FireFly1"));
    EXPECT_EQ(screen.game().mainTime, 3.0f);
    EXPECT_EQ(screen.game().shortTime, 1.5f);
    EXPECT_TRUE(logged("myGameType::DualCardHard"));
    EXPECT_EQ(engine::SettingsStore::instance().getInt("GameCount"), 10);
    EXPECT_TRUE(logged("Analytics event: Bingo_Game_Start_10"));
    EXPECT_EQ(interstitials, 1);

    // Two halves of the starter's 0.1 s: after the first nothing is generated and the loading
    // screen still stands, after the second the call sequence and the board are there.
    screen.runFor(0.05);
    EXPECT_TRUE(screen.game().boardValues.empty());
    screen.runFor(0.05);
    EXPECT_EQ(screen.game().boardValues.size(), 75u);
    EXPECT_FALSE(screen.shown("Loading"));
    EXPECT_TRUE(screen.shown("DualBoard"));
    EXPECT_FALSE(screen.shown("SingleBoard"));
    EXPECT_EQ(MenuScript::myGameType, Gametype::DualCardHard);
}

TEST(GameSetup, TheFirstGameEverLogsGameOneAndNeedsNoAdvertisingManager) {
    GameScreen screen(Gametype::SingleCardEasy);
    // Nothing is stored beforehand, so counting starts from zero and the first game is number 1.
    // No interstitial service is set either, and play must still reach the first ball.
    EXPECT_EQ(engine::SettingsStore::instance().getInt("GameCount"), 1);
    EXPECT_TRUE(logged("Analytics event: Bingo_Game_Start_1"));
    screen.playToFirstBall();
    EXPECT_TRUE(screen.game().startNumber);
}

TEST(GameSetup, AStoredModeOutsideTheFourStartsNoGame) {
    GameScreen screen(static_cast<Gametype>(5));
    // A mode without a name is logged as its number.
    EXPECT_TRUE(logged("myGameType::5"));
    // A valid game has called its first ball after about 4.2 s, so 5 s are enough to show that
    // this one is not merely slow to start.
    screen.runFor(5);
    EXPECT_TRUE(screen.shown("Loading"));
    EXPECT_TRUE(screen.game().boardValues.empty());
    EXPECT_EQ(screen.numberCount(), 0);

    // Calls the generator directly with a value that is no mode. It must log the error and return
    // before filling anything: neither the call sequence nor the letter pools may be half built.
    screen.game().PopulateLists(static_cast<Gametype>(4), 10, 50, 5);
    EXPECT_TRUE(logged("Invalid difficulty level.", engine::Log::Level::Error));
    EXPECT_TRUE(screen.game().boardValues.empty());
    EXPECT_TRUE(screen.game().bvals.empty());
}

// One mode with the size of its ball range and the cards it deals. The range also sets the share
// of each letter: 50 / 5 = 10 numbers, or 75 / 5 = 15.
struct ModeCase {
    Gametype mode;
    int balls;
    std::vector<Card> cards;
};

class CardGeneration : public ::testing::TestWithParam<ModeCase> {};

TEST_P(CardGeneration, CardsHoldDistinctNumbersOfTheirLettersAndTheCentreIsNeverWaitedFor) {
    const ModeCase& mode = GetParam();
    // Three seeds for each mode, so that a rule kept by one lucky deal does not pass for a rule
    // kept in general.
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        GameScreen screen(mode.mode, seed);
        screen.runFor(0.1);
        GameController& game = screen.game();

        // Sorted as a copy, because the order in the game's own list is the order in which the
        // balls are called.
        std::vector<int> sequence = game.boardValues;
        std::sort(sequence.begin(), sequence.end());
        EXPECT_EQ(sequence, oneTo(mode.balls)) << "each ball once";

        for (Card card : mode.cards) {
            std::set<int> numbers;
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 5; ++column) {
                    CellData& cell = screen.cell(card, row, column);
                    // Columns and letters share their numbering, so the column index is the
                    // expected type. Column 4, for example, must hold numbers from 41 to 50 with
                    // 50 balls, and from 61 to 75 with 75.
                    EXPECT_EQ(CellTypeOfNumber(cell.value, mode.balls), static_cast<cellType>(column))
                        << cell.value << " at (" << row << "," << column << ")";
                    numbers.insert(cell.value);
                    EXPECT_EQ(cell.object().name(),
                              "(" + std::to_string(row) + "," + std::to_string(column) + ")");
                    EXPECT_EQ(cell.valueTxt->text, std::to_string(cell.value));
                }
            EXPECT_EQ(numbers.size(), 25u) << "no number twice on one card";

            // The single card and each dual card have a list of their own for the cells still to
            // daub, and blackout detection rests on these lists running empty.
            const CellList& toDaub = card == Card::Single  ? game.allCells
                                     : card == Card::First ? game.FirstBoardCells
                                                           : game.secondBoardCells;
            EXPECT_EQ(toDaub.size(), 24u);
            CellData& centre = screen.cell(card, 2, 2);
            // Looks for the centre by address, not by value, so it tells whether this very cell is
            // listed.
            EXPECT_TRUE(std::none_of(toDaub.begin(), toDaub.end(),
                                     [&](const auto& c) { return c.get() == &centre; }));
            // The centre does carry a number, drawn from the N pool like the rest of its column;
            // it is only left out of the cells to daub.
            EXPECT_TRUE(std::find(game.nvals.begin(), game.nvals.end(), centre.value) != game.nvals.end());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllModes, CardGeneration,
                         ::testing::Values(ModeCase{Gametype::SingleCardEasy, 50, {Card::Single}},
                                           ModeCase{Gametype::SingleCardHard, 75, {Card::Single}},
                                           ModeCase{Gametype::DualCardEasy, 50, {Card::First, Card::Second}},
                                           ModeCase{
                                               Gametype::DualCardHard, 75, {Card::First, Card::Second}}));

TEST(GameSetup, TheSingleCardSortsItsCellsByLetterAndTheDualCardsDoNot) {
    GameScreen single(Gametype::SingleCardHard);
    single.runFor(0.1);
    for (const CellList* letter : {&single.game().bType, &single.game().oType})
        EXPECT_EQ(letter->size(), 5u);
    // Column 0 belongs to B and the top row comes first, so the B list begins with the cell at
    // (0,0).
    EXPECT_EQ(single.game().bType.front().get(), &single.cell(Card::Single, 0, 0));
    // The pool still holds its whole range after the card was dealt: dealing does not use the
    // numbers up.
    EXPECT_EQ(single.game().bvals, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));

    GameScreen dual(Gametype::DualCardEasy);
    dual.runFor(0.1);
    EXPECT_TRUE(dual.game().bType.empty());
    // With 50 balls each letter has ten numbers, and O, the fifth, begins after 4 x 10.
    EXPECT_EQ(dual.game().ovals, std::vector<int>({41, 42, 43, 44, 45, 46, 47, 48, 49, 50}));
}

TEST(GameSetup, PoolLookupShuffleAndExtraNumbers) {
    GameScreen screen(Gametype::SingleCardEasy);
    screen.runFor(0.1);
    GameController& game = screen.game();
    // The lookup hands out a pointer to the game's own pool, not a copy, so changes through it
    // reach the game. Indexes below 0 or above 4 give null, which a caller has to check for.
    EXPECT_EQ(game.GetTempList(0), &game.bvals);
    EXPECT_EQ(game.GetTempList(4), &game.ovals);
    EXPECT_EQ(game.GetTempList(-1), nullptr);
    EXPECT_EQ(game.GetTempList(5), nullptr);

    // With no element or only one there is nothing to swap, so the shuffle must leave such lists
    // alone and not reach outside them.
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const std::vector<int> before = list;
        game.ShuffleBlocks(list);
        EXPECT_EQ(list, before);
    }
    std::vector<int> list = oneTo(20);
    game.ShuffleBlocks(list);
    // A shuffle could by chance leave 20 numbers in order, but only once in 20! cases. Sorting
    // afterwards shows that none was lost or doubled.
    EXPECT_NE(list, oneTo(20));
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, oneTo(20));

    // Only 51..74 are left to add to a 50-ball sequence, and nothing to a 75-ball one.
    game.AddRandomNumberstoBoardNumbers();
    std::vector<int> extended = game.boardValues;
    // Comparing the sorted list with 1 to 74 also shows that the 24 additions hold no number
    // twice.
    std::sort(extended.begin(), extended.end());
    EXPECT_EQ(extended, oneTo(74));

    GameScreen hard(Gametype::SingleCardHard);
    hard.runFor(0.1);
    hard.game().AddRandomNumberstoBoardNumbers();
    EXPECT_EQ(hard.game().boardValues.size(), 75u);
}

TEST(GameSetup, PlayAreaBackgroundFollowsTheStoredIndexWithinTheList) {
    struct Case {
        std::optional<int> stored;
        std::string expected; // empty: the authored background, with the warning
    };
    // No stored index counts as 0. The list ends at index 2, so 3 is the first value past it and
    // -1 the first before it; both keep the background as authored and log the warning.
    for (const Case& test : {Case{std::nullopt, "bg_0"}, Case{2, "bg_2"}, Case{3, ""}, Case{-1, ""}}) {
        GameScreen screen(Gametype::SingleCardEasy, 7, [&] {
            if (test.stored)
                engine::SettingsStore::instance().setInt("currentSelectedGameBg", *test.stored);
        });
        const auto& sprite = screen.at("Background").getComponent<engine::Image>()->sprite;
        // The background of this hand-built screen has no sprite of its own, so an unchanged one
        // reads as an empty name.
        EXPECT_EQ(sprite ? sprite->name : "", test.expected);
        EXPECT_EQ(
            logged("Invalid background index. Default background will be used.", engine::Log::Level::Warning),
            test.expected.empty());
    }
}

TEST(BallCalling, FirstBallComesThreePointOneSecondsAfterStartNumbersThenEveryEntrancePlusInterval) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.runFor(0.1 + 1.0); // the starter, then StartNumbers
    // If the countdown is already up, the second operand is not evaluated and no further frame
    // runs; otherwise it may take up to 0.1 s more.
    EXPECT_TRUE(screen.shown("Clock/Countdown") ||
                screen.runUntil([&] { return screen.shown("Clock/Countdown"); }, 0.1));
    // The countdown runs for four figures of 0.75 s, which is 3.0 s, so no ball may have been
    // called yet. The 0.15 s after it carry the game past the first call.
    screen.runFor(3.0);
    EXPECT_EQ(screen.numberCount(), 0);
    EXPECT_FALSE(game.startNumber);
    screen.runFor(0.15);
    EXPECT_EQ(screen.numberCount(), 1);
    EXPECT_TRUE(game.startNumber);
    EXPECT_FALSE(screen.shown("Clock/Countdown"));
    EXPECT_TRUE(screen.shown("FireFly1"));
    EXPECT_EQ(game.currentValue, 0.0f) << "before the first ball's clock has run";

    // The entrance: no clock, no powerups, for 0.65 s.
    screen.runFor(0.55);
    EXPECT_FALSE(game.ballTimerStart);
    EXPECT_FALSE(game.canPowerupClick);
    screen.runFor(0.15);
    EXPECT_TRUE(game.ballTimerStart);
    EXPECT_TRUE(game.canPowerupClick);

    // 0.65 s + 3 s after the first call, the second.
    screen.runFor(2.8);
    EXPECT_EQ(screen.numberCount(), 1);
    screen.runFor(0.1);
    EXPECT_EQ(screen.numberCount(), 2);
    EXPECT_FALSE(game.ballTimerStart);
    EXPECT_EQ(game.currentValue, 100.0f) << "the last counted frame's value stays through the entrance";
}

TEST(BallCalling, UnderTheBallTimerTheIntervalIsOnePointFiveAndTheValueStartsAt150) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    // Set while the first ball is still in play, whose interval stays at 3 s. The second ball is
    // the first to get the short one, so the test waits for it before measuring.
    game.shortTimer = true;
    screen.runUntil([&] { return screen.numberCount() == 2; });
    // New balls go to the front of the list, so this is the one just called.
    auto* ball = game.spawnedBalls.front()->getComponent<NumberValues>();
    EXPECT_EQ(ball->current, 1.5f);
    screen.runToBallClock();
    screen.engine.runFrame(0); // a zero-length frame: the clock at its start
    EXPECT_FLOAT_EQ(game.currentValue, 150.0f);
    // 1.45 s and then 0.1 s enclose the interval of 1.5 s, counted from the start of the ball
    // clock and not from the call.
    screen.runFor(1.45);
    EXPECT_EQ(screen.numberCount(), 2);
    screen.runFor(0.1);
    EXPECT_EQ(screen.numberCount(), 3);
}

TEST(BallCalling, CallsFollowTheSequenceSpeakEachNumberAndLineUpTheStrip) {
    // The sound setting is stored before the game opens. Without it no number is spoken, as the
    // silent test below shows.
    GameScreen screen(Gametype::SingleCardHard, 11,
                      [] { engine::SettingsStore::instance().setInt("Sound", 1); });
    GameController& game = screen.game();
    screen.playToFirstBall();
    screen.runUntil([&] { return screen.numberCount() == 4; });
    screen.runFor(0.6); // the strip tweens end

    const std::vector<int> firstFour(game.boardValues.begin(), game.boardValues.begin() + 4);
    EXPECT_EQ(game.newValues, firstFour);
    EXPECT_EQ(game.currentNumber, game.boardValues[3]);
    std::vector<std::string> spoken;
    // The history also holds clips that are not calls, so only names with the call prefix are
    // kept, in the order played.
    for (const auto& name : GameScreen::playedClips())
        if (name.starts_with("call"))
            spoken.push_back(name);
    ASSERT_EQ(spoken.size(), 4u);
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(spoken[n], "call75_" + std::to_string(firstFour[n]));

    ASSERT_EQ(game.spawnedBalls.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        engine::Object& ball = *game.spawnedBalls[i];
        // The strip runs from newest to oldest while firstFour runs in calling order, so the index
        // is reversed: place 0 holds the fourth ball called. The older balls end at x = -162, -300
        // and -438.
        EXPECT_EQ(ball.getComponent<NumberValues>()->value, firstFour[3 - i]);
        // The newest at the spawn point, the largest; the older ones behind it to the left.
        EXPECT_NEAR(ball.localPosition().x, i == 0 ? 0.0f : -162.0f - 138.0f * static_cast<float>(i - 1),
                    0.01f);
        EXPECT_NEAR(ball.localPosition().y, 0.0f, 0.01f);
        EXPECT_NEAR(ball.localScale().x, i == 0 ? 0.92f : 0.68f, 1e-4f);
    }
}

TEST(BallCalling, WithSoundOffTheGameGoesOnSilently) {
    GameScreen screen(Gametype::SingleCardEasy);
    screen.playToFirstBall();
    screen.runUntil([&] { return screen.numberCount() == 2; });
    for (const auto& name : GameScreen::playedClips())
        EXPECT_FALSE(name.starts_with("call")) << name;
    EXPECT_EQ(screen.game().spawnedBalls.size(), 2u);

    // Numbers without a clip speak nothing.
    engine::SettingsStore::instance().setInt("Sound", 1);
    // 0 and a negative lie below the range and 51 just above it for a 50-ball game. The sound is
    // switched on first, so the silence comes from the numbers and not from the setting.
    for (int ball : {0, 51, -3})
        screen.game().PlayBallsNumberSound(ball);
    for (const auto& name : GameScreen::playedClips())
        EXPECT_FALSE(name.starts_with("call")) << name;
}

TEST(BallCalling, WhenEveryBallHasBeenCalledTheGameEndsAtTheNextDueCall) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    // A ball now takes 0.65 + 0.2 = 0.85 s, so all 50 need about 43 s. At 3.65 s each they would
    // need over 180 s and the 120 s clock would end the game first.
    game.mainTime = 0.2f; // an authored short interval, so 50 balls fit in the clock
    ASSERT_TRUE(screen.runUntil([&] { return screen.shown("GameOverPanel"); }, 60));
    // The game does not end with the fiftieth ball itself but when the next one falls due, so the
    // last number still gets its full turn.
    EXPECT_EQ(screen.numberCount(), 50);
    EXPECT_EQ(game.newValues, game.boardValues);
    EXPECT_FALSE(game.startNumber);
    EXPECT_FALSE(screen.clock().startTimer);

    // A direct call with the sequence used up must neither read past its end nor add a ball to the
    // strip.
    game.GenerateNumbers();
    EXPECT_EQ(screen.numberCount(), 50);
    EXPECT_EQ(game.spawnedBalls.size(), 50u);
}
