// Taps on card cells: what each kind of daub scores and shows.
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "powerups/PowerupHandler.h"
#include "tests/support/GameScreen.h"

#include <algorithm>
#include <gtest/gtest.h>

using testsupport::GameScreen;
using Card = GameScreen::Card;

namespace {

// Matches whole lines, not fragments, so "Daub Score::18" would not be satisfied by "Daub
// Score::183".
bool logged(std::string_view text) {
    const auto lines = engine::Log::recentLines();
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return line.text == text; });
}

bool played(std::string_view clip) {
    const auto clips = GameScreen::playedClips();
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

// Compares addresses, not numbers: the question is whether this very cell object is still in
// allCells.
bool inToDaubList(const GameController& game, const CellData& cell) {
    return std::any_of(game.allCells.begin(), game.allCells.end(),
                       [&](const auto& c) { return c.get() == &cell; });
}

// An image without a sprite gives an empty name, so a missing mark fails a comparison instead of
// dereferencing null.
std::string spriteName(const engine::Image& image) {
    return image.sprite ? image.sprite->name : "";
}

// Runs call after call until a ball after the first stands on the single card; returns its cell
// in the frame of the call, while the ball is still entering.
CellData& runToLaterCallOnCard(GameScreen& screen) {
    screen.playToFirstBall();
    // Counting from 1 passes over the first ball, which scores differently during its entrance. A
    // ball that isn't on the card makes the next round wait for a count above the current one.
    for (int called = 1;; called = screen.numberCount()) {
        EXPECT_TRUE(screen.runUntil([&] { return screen.numberCount() > called; }));
        if (CellData* cell = screen.cellWithNumber(Card::Single, screen.game().currentNumber))
            return *cell;
    }
}

} // namespace

// One moment of tapping the latest ball and what it must give. The frame count starts when the
// ball's clock does, and fill is the exact value expected in the power-up meter.
struct LatestBallCase {
    const char* name;
    int framesAfterClockStart; // -1: during the entrance
    int points;
    const char* banner; // empty: none
    float fill;
};

// Carries no state of its own; it ties the test body to the table below, and each row builds its
// own screen.
class LatestBallDaub : public ::testing::TestWithParam<LatestBallCase> {};

TEST_P(LatestBallDaub, ScoresTheTruncatedValueWithItsBannerFillAndFeedback) {
    const LatestBallCase& test = GetParam();
    // Sound is switched on in the settings because the test later looks for the click among the
    // played clips.
    GameScreen screen(Gametype::SingleCardEasy, 7,
                      [] { engine::SettingsStore::instance().setInt("Sound", 1); });
    GameController& game = screen.game();
    CellData* target = nullptr;
    if (test.framesAfterClockStart < 0) {
        target = &runToLaterCallOnCard(screen);
        // Were the clock already running, the tap would be scored by the time left and the row
        // would test the wrong case.
        ASSERT_FALSE(game.ballTimerStart) << "still entering";
    } else {
        target = &screen.runToBallOnCard();
        // A frame of zero length takes nothing off the 200 points. At the rate the table shows, an
        // ordinary frame of 1/60 s would already bring the truncated value to 199.
        if (test.framesAfterClockStart == 0)
            screen.engine.runFrame(0); // the clock's first counted frame, at its full length
        else
            screen.runFrames(test.framesAfterClockStart);
    }
    CellData& cell = *target;
    const int before = game.score;

    screen.tap(cell);
    EXPECT_EQ(game.score - before, test.points);
    EXPECT_TRUE(logged("Daub Score::" + std::to_string(test.points)));
    EXPECT_TRUE(played("cellClick"));
    EXPECT_EQ(Singleton<PowerupHandler>::Instance().current, test.fill) << "the meter's points";
    EXPECT_TRUE(cell.occupied);
    EXPECT_FALSE(cell.button->getComponent<engine::Button>()->interactable);
    EXPECT_FALSE(inToDaubList(game, cell));
    EXPECT_TRUE(cell.particles->activeSelf());
    ASSERT_TRUE(cell.buttonImg->object().activeSelf());
    EXPECT_EQ(spriteName(*cell.buttonImg), "daub");
    EXPECT_EQ(cell.buttonImg->object().siblingIndex(), 0) << "the mark goes behind the number";
    EXPECT_TRUE(cell.daubScoreText->object().activeSelf());
    EXPECT_EQ(cell.daubScoreText->text, "+" + std::to_string(test.points));

    // The banner is checked a frame after the tap, unlike the score, mark and figure above, which
    // must be right at once.
    screen.runFrames(1);
    const bool bannerShown = screen.shown("Appreciation");
    // The conversion to std::string makes this compare text; two bare character pointers would be
    // compared by address.
    EXPECT_EQ(bannerShown, std::string(test.banner) != "");
    if (bannerShown) {
        EXPECT_EQ(spriteName(*screen.game().appreciationImg), test.banner);
    }

    screen.runFor(1.5);
    EXPECT_FALSE(cell.daubScoreText->object().activeSelf());
    EXPECT_FALSE(screen.shown("Appreciation"));
}

// The clock rows fall evenly from 200 to 100 over three seconds. After 84 frames, 1.4 s at 60 a
// second, 1.6 s are left: 100 + 100 * 1.6 / 3 = 153.3, cut to 153. After 150 frames 0.5 s is left,
// giving 116.7 and so 116, which rounding would have made 117.
INSTANTIATE_TEST_SUITE_P(Timing, LatestBallDaub,
                         ::testing::Values(LatestBallCase{"DuringTheEntrance", -1, 100, "excellent", 75},
                                           LatestBallCase{"AtTheClockStart", 0, 200, "excellent", 75},
                                           LatestBallCase{"HalfASecondIn", 30, 183, "excellent", 75},
                                           LatestBallCase{"WithOnePointSixLeft", 84, 153, "great", 50},
                                           LatestBallCase{"WithHalfASecondLeft", 150, 116, "", 25}),
                         [](const ::testing::TestParamInfo<LatestBallCase>& param) {
                             // GoogleTest puts this into the test's name, so the names must be
                             // unique and hold just letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST(Daub, TheFirstBallDaubedDuringItsEntranceScoresTheInitialValue) {
    // A seed whose first ball stands on the card.
    for (std::uint64_t seed = 1; seed < 40; ++seed) {
        // Each seed gets a fresh screen, and the first number to be called is read from the front
        // of boardValues before its ball comes in. A seed whose card lacks that number is given up
        // early.
        GameScreen screen(Gametype::SingleCardEasy, seed);
        screen.runFor(0.1);
        CellData* cell = screen.cellWithNumber(Card::Single, screen.game().boardValues.front());
        if (!cell)
            continue;
        screen.playToFirstBall();
        screen.tap(*cell);
        EXPECT_TRUE(cell->occupied);
        EXPECT_EQ(screen.game().score, 0);
        EXPECT_TRUE(logged("Daub Score::0"));
        return;
    }
    // Reached when no seed from 1 to 39 fits, so the test can't pass without having tapped
    // anything.
    FAIL() << "no seed puts the first ball on the card";
}

TEST(Daub, AnEarlierBallScoresThirtyWhateverTheTimeAndLogsTheCurrentValue) {
    GameScreen screen(Gametype::SingleCardEasy, 7,
                      [] { engine::SettingsStore::instance().setInt("Sound", 1); });
    GameController& game = screen.game();
    CellData& cell = screen.runToBallOnCard();
    const int called = screen.numberCount();
    // The next call turns the cell's ball into an earlier one, which is what earns the flat 30.
    screen.runUntil([&] { return screen.numberCount() > called; });
    screen.runToBallClock();
    // Half a second into the new ball's clock its value is 183, as in the table above, so the
    // logged value and the 30 scored can't be confused.
    screen.runFrames(30);
    // Forgets the clips played on the way here, so that the empty history checked below speaks for
    // the tap alone.
    engine::AudioSystem::clearHistory();

    screen.tap(cell);
    EXPECT_EQ(game.score, 30);
    EXPECT_TRUE(cell.occupied);
    EXPECT_EQ(cell.daubScoreText->text, "+30");
    EXPECT_TRUE(logged("Daub Score::183")) << "the line carries the latest ball's value";
    EXPECT_TRUE(GameScreen::playedClips().empty());
    EXPECT_EQ(Singleton<PowerupHandler>::Instance().current, 0) << "no points for the meter";
    EXPECT_FALSE(cell.particles->activeSelf());
    screen.runFrames(1);
    EXPECT_FALSE(screen.shown("Appreciation"));
}

TEST(Daub, AWrongDaubCostsFiftyOnlyWhenTheScoreIsAboveItAndLeavesTheCellOpen) {
    struct Case {
        int before;
        int after;
    };
    // The limit is strict: 50 stays 50, while 51 drops to 1. The score therefore never goes below
    // zero through a wrong daub.
    for (const Case& test : {Case{0, 0}, Case{50, 50}, Case{51, 1}, Case{200, 150}}) {
        GameScreen screen(Gametype::SingleCardEasy, 7, [] {
            engine::SettingsStore::instance().setInt("Sound", 1);
            engine::SettingsStore::instance().setInt("Vibration", 1);
        });
        GameController& game = screen.game();
        screen.playToFirstBall();
        CellData* cell = nullptr;
        // Takes the first cell whose number isn't in newValues; testing cell in both conditions
        // ends both loops at once.
        for (int row = 0; row < 5 && !cell; ++row)
            for (int column = 0; column < 5 && !cell; ++column)
                if (CellData& candidate = screen.cell(Card::Single, row, column);
                    std::find(game.newValues.begin(), game.newValues.end(), candidate.value) ==
                    game.newValues.end())
                    cell = &candidate;
        ASSERT_NE(cell, nullptr);
        game.score = test.before;
        engine::Haptics::resetCount(); // the countdown's own pulses

        screen.tap(*cell);
        EXPECT_EQ(game.score, test.after) << "from " << test.before;
        EXPECT_EQ(game.wrongDaubCount, 1);
        EXPECT_TRUE(played("wrongCellClick"));
        EXPECT_EQ(engine::Haptics::pulseCount(), 1);
        // The figure only for points taken.
        EXPECT_EQ(cell->penalityScoreText->object().activeSelf(), test.after < test.before);
        if (test.after < test.before) {
            EXPECT_EQ(cell->penalityScoreText->text, "-50");
        }
        EXPECT_FALSE(cell->occupied);
        EXPECT_TRUE(inToDaubList(game, *cell));

        screen.tap(*cell);
        EXPECT_EQ(game.wrongDaubCount, 2) << "the cell takes taps again";
    }
}

TEST(Daub, AFreeDaubMarksAnyCellForSixtyAndAMarkedCellTakesNoMoreTaps) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    // Picks a number that isn't in newValues, so without the star this tap would count as a wrong
    // daub.
    CellData& cell = *screen.cellWithNumber(Card::Single, [&] {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (int value = screen.cell(Card::Single, row, column).value;
                    std::find(game.newValues.begin(), game.newValues.end(), value) == game.newValues.end())
                    return value;
        return 0;
    }());
    game.starCount = 1;
    game.score = 20;

    screen.tap(cell);
    EXPECT_EQ(game.score, 80);
    EXPECT_EQ(game.starCount, 0);
    EXPECT_EQ(game.wrongDaubCount, 0);
    EXPECT_TRUE(cell.occupied);
    ASSERT_TRUE(cell.starImg->object().activeSelf());
    EXPECT_EQ(spriteName(*cell.starImg), "star");
    EXPECT_FALSE(cell.buttonImg->object().activeSelf());
    EXPECT_FALSE(inToDaubList(game, cell));

    // A second star is supplied so that a live button would show itself: another free daub would
    // raise the score to 140 and use the star up.
    game.starCount = 1;
    screen.tap(cell);
    EXPECT_EQ(game.score, 80);
    EXPECT_EQ(game.starCount, 1) << "the marked cell's button is off";
}

TEST(Daub, APickedNumberAlsoCalledScoresSixtyAndThenAsACalledNumberWithBothMarks) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    CellData& cell = screen.runToBallOnCard();
    const int called = screen.numberCount();
    screen.runUntil([&] { return screen.numberCount() > called; });
    game.selected = true;
    game.selectedNumbers = {cell.value};

    screen.tap(cell);
    // 60 for the picked number plus 30 for an earlier ball, since another has been called
    // meanwhile.
    EXPECT_EQ(game.score, 90);
    EXPECT_TRUE(cell.starImg->object().activeSelf());
    EXPECT_TRUE(cell.buttonImg->object().activeSelf());
    // One plain daub leaves 23 cells on a card in the next test too, so scoring twice took the
    // cell out just once.
    EXPECT_EQ(game.allCells.size(), 23u);
}

TEST(Daub, SwitchingAwayFromTheDaubedCardLeavesNoBannerOrPopUpBehind) {
    GameScreen screen(Gametype::DualCardEasy);
    GameController& game = screen.game();
    CellData& cell = screen.runToBallOnCard(Card::First);
    screen.tap(cell);
    EXPECT_EQ(game.FirstBoardCells.size(), 23u);
    screen.runFrames(1);
    // The banner has to be up before the switch, or finding it gone afterwards would prove
    // nothing.
    ASSERT_TRUE(screen.shown("Appreciation"));

    game.MoveToSecondBoard();
    screen.runFor(1.5);
    EXPECT_FALSE(screen.shown("Appreciation"));
    game.MoveToFirstBoard();
    // Checked after switching back, because on a hidden card the figure would be inactive in the
    // hierarchy even if it had been left switched on.
    EXPECT_FALSE(cell.daubScoreText->object().activeInHierarchy());
}
