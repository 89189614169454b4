// The game clock, game end, pause, the extra-time offer, the blackout and the back key.
#include "core/GameServices.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "tests/support/GameScreen.h"

#include <algorithm>
#include <gtest/gtest.h>

using testsupport::GameScreen;
using testsupport::loggedCount;
using Card = GameScreen::Card;

namespace {

// Returns a reference into the live Text component, not a copy, so a result kept across frames
// would change with the display. The tests read it again at each check.
const std::string& display(const GameScreen& screen) {
    return screen.at("Clock/TimerText").getComponent<engine::Text>()->text;
}

bool animating(const GameScreen& screen) {
    return screen.at("Clock/TimerText").getComponent<engine::LoopAnimation>()->playing;
}

// An Image without a sprite gives an empty name, so a check on it fails with a readable message
// instead of following a null pointer.
std::string noticePicture(const GameScreen& screen) {
    const auto& sprite = screen.at("Clock/Notice/NoticeImg").getComponent<engine::Image>()->sprite;
    return sprite ? sprite->name : "";
}

// Daubs every cell still to daub in `list` with free daubs.
void daubAll(GameScreen& screen, const CellList& list) {
    // A successful daub takes the cell out of the game's own list, which ends up empty in the
    // blackout tests. Looping over that list while tapping would invalidate the iterators, so the
    // loop runs over a copy.
    const CellList cells = list;
    for (const auto& cell : cells) {
        // Set again before each tap, so that every cell has a free daub of its own and none
        // depends on its number having been called.
        screen.game().starCount = 1;
        screen.tap(*cell);
    }
}

} // namespace

TEST(GameClock, TheDisplayShowsWholeMinutesAndSeconds) {
    GameScreen screen(Gametype::SingleCardEasy);
    struct Case {
        float seconds;
        const char* shown;
    };
    // Seconds are cut off, not rounded: 119.4 shows 01:59 and 59.99 shows 00:59, while the last
    // half second already reads 00:00.
    for (const Case& test : {Case{120, "02:00"}, Case{119.4f, "01:59"}, Case{60, "01:00"},
                             Case{59.99f, "00:59"}, Case{9.99f, "00:09"}, Case{0.5f, "00:00"}}) {
        screen.clock().totalTime = test.seconds;
        screen.clock().SetTime();
        EXPECT_EQ(display(screen), test.shown) << test.seconds;
    }
    // A reset puts 180 s on the clock and leaves it stopped. That is not the starting time of an
    // easy single-card game, which opens at 02:00.
    screen.clock().ResetTimer();
    EXPECT_EQ(display(screen), "03:00");
    EXPECT_EQ(screen.clock().totalTime, 180.0f);
    EXPECT_FALSE(screen.clock().startTimer);
}

// The display is set every frame but formatted only when the time shown moves on: a text given
// another value meanwhile is set back at the next setting, within the same second too.
TEST(GameClock, TheDisplayIsSetBackWhenItsTextChangedWithinTheSecondShown) {
    GameScreen screen(Gametype::SingleCardEasy);
    auto& text = *screen.at("Clock/TimerText").getComponent<engine::Text>();
    // The replacements are a valid time, the zero time and an empty text, so the repair can't
    // depend on what the text was changed to.
    for (const char* other : {"03:00", "00:00", ""}) {
        SCOPED_TRACE(other);
        screen.clock().totalTime = 90.5f;
        screen.clock().SetTime();
        EXPECT_EQ(display(screen), "01:30");
        text.setText(other);
        // 90.5 and 90.4 both cut down to 90 s, which is 1 x 60 + 30. A check that compared only
        // the seconds with those of the last setting would see no change here and leave the
        // foreign text standing.
        screen.clock().totalTime = 90.4f;
        screen.clock().SetTime();
        EXPECT_EQ(display(screen), "01:30");
    }
}

TEST(GameClock, TheCountdownShowsThreeTwoOneGoWithAPulseEachAndTheClockStartsAtGo) {
    GameScreen screen(Gametype::SingleCardEasy, 7,
                      [] { engine::SettingsStore::instance().setInt("Vibration", 1); });
    // The starter takes 0.1 s and StartNumbers 1.0 s more. The extra 0.15 s lands inside the first
    // figure, away from the moment of a change.
    screen.runFor(1.1 + 0.15); // StartNumbers, then the countdown's first figure
    EXPECT_TRUE(screen.shown("Clock/Countdown/3"));
    EXPECT_EQ(display(screen), "02:00");
    struct Step {
        const char* shown;
        const char* hidden;
    };
    for (const Step& step :
         {Step{"Clock/Countdown/2", "Clock/Countdown/3"}, Step{"Clock/Countdown/1", "Clock/Countdown/2"},
          Step{"Clock/Countdown/GO", "Clock/Countdown/1"}}) {
        // One figure lasts 0.75 s, so each step keeps the same distance from the change and finds
        // the next figure shown and the one before it hidden.
        screen.runFor(0.75);
        EXPECT_TRUE(screen.shown(step.shown));
        EXPECT_FALSE(screen.shown(step.hidden));
        EXPECT_EQ(display(screen), "02:00") << "the clock stands still before GO";
    }
    // One pulse each for 3, 2, 1 and GO. The count is read while GO is still up, so the last pulse
    // belongs to GO and not to the start of the clock.
    EXPECT_EQ(engine::Haptics::pulseCount(), 4);
    screen.runFor(0.75);
    EXPECT_FALSE(screen.shown("Clock/Countdown"));
    EXPECT_TRUE(screen.clock().startTimer);
    // The clock started during the step before, so a little more than 1.5 s has gone from 120 s.
    // What is left lies between 118 and 119 s and is cut down to 01:58.
    screen.runFor(1.5);
    EXPECT_EQ(display(screen), "01:58");
}

TEST(GameClock, NoticesAtOneMinuteAndThirtySecondsTheAnimationFromTenThenTheOfferAndTheTimeUpBanner) {
    GameScreen screen(Gametype::SingleCardEasy);
    Timer& clock = screen.clock();
    GameController& game = screen.game();
    screen.playToFirstBall();

    ASSERT_TRUE(screen.runUntil([&] { return clock.totalTime <= 60; }));
    // The frame in which the clock reaches 60 does not open the notice yet; the following one
    // does. Hence the single frame before the next check, and again at 30 s.
    EXPECT_FALSE(screen.shown("Clock/Notice"));
    screen.runFrames(1);
    EXPECT_TRUE(screen.shown("Clock/Notice"));
    EXPECT_EQ(noticePicture(screen), "timer_1");
    screen.runFor(2);
    EXPECT_FALSE(screen.shown("Clock/Notice"));

    ASSERT_TRUE(screen.runUntil([&] { return clock.totalTime <= 30; }));
    screen.runFrames(1);
    EXPECT_TRUE(screen.shown("Clock/Notice"));
    EXPECT_EQ(noticePicture(screen), "timer_2");

    // Stops half a second above ten to see the animation still off; 0.6 s later the clock is at
    // about 9.9 s and it must be running.
    ASSERT_TRUE(screen.runUntil([&] { return clock.totalTime <= 10.5; }));
    EXPECT_FALSE(animating(screen));
    screen.runFor(0.6);
    EXPECT_TRUE(animating(screen));

    // First zero: play stops and the offer opens; the decline button comes 2 s later.
    ASSERT_TRUE(screen.runUntil([&] { return !clock.startTimer; }, 11));
    EXPECT_EQ(display(screen), "00:00");
    EXPECT_FALSE(animating(screen));
    EXPECT_FALSE(game.startNumber);
    EXPECT_EQ(loggedCount("Gameover"), 1);
    EXPECT_TRUE(screen.shown("Offer"));
    EXPECT_FALSE(clock.timerVideoWatched);
    // 1.9 s and then 0.15 s enclose the 2 s delay of the decline button from both sides. The
    // banner's 2 s are checked in the same way below.
    screen.runFor(1.9);
    EXPECT_FALSE(screen.shown("Offer/NoThanks"));
    screen.runFor(0.15);
    EXPECT_TRUE(screen.shown("Offer/NoThanks"));

    // The reward: 30 more seconds, counted without notices or animation.
    GameServices::showRewardedAd = [](std::function<void()> onRewarded) { onRewarded(); };
    // The advert service set above calls the reward back at once, inside the tap, so the closed
    // offer and the restarted clock can be checked before another frame runs.
    screen.tap(screen.at("Offer/Window/Watch"));
    EXPECT_FALSE(screen.shown("Offer"));
    EXPECT_TRUE(game.startNumber);
    EXPECT_TRUE(clock.startTimer);
    EXPECT_EQ(loggedCount("Analytics event: WatchVideo_ExtraTime"), 1);
    // One frame takes the clock just below 30 s, and cutting off the fraction makes that 00:29.
    screen.runFrames(1);
    EXPECT_EQ(display(screen), "00:29");
    const int ballsBefore = screen.numberCount();
    // Collected over all frames of the extra time, since a notice would be gone again by the end.
    // The 30 s pass the ten-second mark, where the animation ran the first time round.
    bool noticeShown = false;
    ASSERT_TRUE(screen.runUntil(
        [&] {
            noticeShown = noticeShown || screen.shown("Clock/Notice") || animating(screen);
            return !clock.startTimer;
        },
        31));
    EXPECT_FALSE(noticeShown);
    EXPECT_GT(screen.numberCount(), ballsBefore) << "balls are called during the extra time";

    // Second zero: the banner for 2 s, no second offer, then the game is over.
    EXPECT_EQ(display(screen), "00:00");
    // The clock stops at zero in one frame and the banner opens in the next, so a check without
    // this frame would come too early.
    screen.runFrames(1);
    EXPECT_TRUE(screen.shown("Clock/TimeUp"));
    EXPECT_FALSE(screen.shown("Offer"));
    screen.runFor(1.9);
    EXPECT_FALSE(screen.shown("GameOverPanel"));
    screen.runFor(0.15);
    EXPECT_FALSE(screen.shown("Clock/TimeUp"));
    EXPECT_TRUE(screen.shown("GameOverPanel"));
    // Running out of time ends the game without the blackout flag, although the same game-over
    // panel is shown.
    EXPECT_FALSE(game.isBlackout);
    EXPECT_FALSE(screen.shown("FireFly1"));
}

TEST(GameClock, WithoutAnAdvertTheOfferStaysOpenAndDecliningEndsTheGame) {
    GameScreen screen(Gametype::SingleCardEasy);
    screen.playToFirstBall();
    // Cuts the two minutes down to one second, so the offer is due within the 2 s limit of the
    // wait.
    screen.clock().totalTime = 1;
    ASSERT_TRUE(screen.runUntil([&] { return screen.shown("Offer"); }, 2));
    // The decline button appears 2 s after the offer, and it has to be there for the tap further
    // down.
    screen.runFor(2.1);
    // This test sets no rewarded advert, so the tap grants nothing: the offer stays open and the
    // clock stays stopped until the player declines.
    screen.tap(screen.at("Offer/Window/Watch"));
    EXPECT_TRUE(screen.shown("Offer"));
    EXPECT_FALSE(screen.clock().startTimer);

    screen.tap(screen.at("Offer/NoThanks"));
    EXPECT_FALSE(screen.shown("Offer"));
    EXPECT_TRUE(screen.shown("GameOverPanel"));
    EXPECT_FALSE(screen.game().startNumber);
}

TEST(GameClock, ALongFrameEndsAtZeroNeverBelowAndTheRewardStillGivesAFullThirtySeconds) {
    GameScreen screen(Gametype::SingleCardEasy);
    screen.playToFirstBall();
    screen.clock().totalTime = 1;
    screen.engine.runFrame(5.0); // a stall: the clock passes zero by 4 s in one frame
    EXPECT_EQ(display(screen), "00:00");
    EXPECT_FALSE(screen.clock().startTimer);
    EXPECT_TRUE(screen.shown("Offer"));

    GameServices::showRewardedAd = [](std::function<void()> onRewarded) { onRewarded(); };
    screen.runFor(0.5);
    screen.tap(screen.at("Offer/Window/Watch"));
    // Without a stop at zero the clock would stand at 1 - 5 = -4 and the reward would bring it to
    // 26 only. The tolerance leaves room for frames that run during the tap.
    EXPECT_NEAR(screen.clock().totalTime, 30, 0.05) << "the overshoot is not taken from the reward";
    screen.runFor(1);
    EXPECT_EQ(display(screen), "00:28");
}

TEST(GameClock, APausedGameKeepsBothClocksAndTheOneMinuteNoticeComesOnceAfterResuming) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    Timer& clock = screen.clock();
    screen.playToFirstBall();
    // Waits until the ball clock runs as well; otherwise comparing it before and after the pause
    // would prove nothing. The 20 frames that follow take about a third of a second, so the pause
    // falls just above the one-minute mark.
    ASSERT_TRUE(screen.runUntil([&] { return clock.totalTime <= 61 && game.ballTimerStart; }));
    screen.runFrames(20);

    game.PauseGame();
    EXPECT_TRUE(screen.shown("PausePanel"));
    EXPECT_FALSE(screen.shown("FireFly1"));
    const float ballClock = game.timer;
    const float gameClock = clock.totalTime;
    const int called = screen.numberCount();
    screen.runFor(10);
    // Compared exactly, without a tolerance: not even one of the frames run during the pause may
    // count on either clock.
    EXPECT_EQ(game.timer, ballClock);
    EXPECT_EQ(clock.totalTime, gameClock);
    EXPECT_EQ(screen.numberCount(), called);
    EXPECT_FALSE(screen.shown("Clock/Notice"));

    game.ResumeGame();
    EXPECT_FALSE(screen.shown("PausePanel"));
    EXPECT_TRUE(screen.shown("FireFly1"));
    int noticeFrames = 0;
    bool wasShown = false;
    int showings = 0;
    // Ends at 40 s, before the 30-second notice could be counted too. About 21 s of play are
    // needed, within the limit of 30.
    screen.runUntil(
        [&] {
            const bool shownNow = screen.shown("Clock/Notice");
            // Adds one only in a frame where the notice is visible and was not in the frame
            // before, so this counts separate showings, while noticeFrames counts their length at
            // 60 frames a second.
            showings += shownNow && !wasShown;
            noticeFrames += shownNow;
            wasShown = shownNow;
            return clock.totalTime <= 40;
        },
        30);
    EXPECT_EQ(showings, 1);
    EXPECT_NEAR(noticeFrames, 60, 2) << "shown for 1 s";
}

TEST(GameEnd, ABlackoutRunsItsSequenceOnceAndEndsTheGame) {
    GameScreen screen(Gametype::SingleCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    daubAll(screen, game.allCells);
    EXPECT_TRUE(game.allCells.empty());
    // The centre is not among the cells to daub, which leaves 24 of 25, each worth 60 points here:
    // 1440.
    EXPECT_EQ(game.score, 24 * 60);
    screen.runFrames(1);
    EXPECT_TRUE(screen.shown("Blackout"));
    EXPECT_TRUE(game.isBlackout);
    EXPECT_FALSE(screen.clock().startTimer);
    EXPECT_TRUE(screen.shown("Blackout/Part1"));
    // Taken after the blackout has stopped the clock, so the final comparison shows that neither
    // time nor calls went on behind the sequence.
    const float clockLeft = screen.clock().totalTime;
    const int called = screen.numberCount();

    screen.runFor(1.5);
    EXPECT_TRUE(screen.shown("Blackout/Part2"));
    EXPECT_FALSE(screen.shown("GameOverPanel"));
    screen.runFor(0.15);
    EXPECT_FALSE(screen.shown("Blackout"));
    EXPECT_TRUE(screen.shown("GameOverPanel"));
    // Longer than the 3.65 s between two balls, so a call still pending or a second run of the
    // sequence would show up in the checks below.
    screen.runFor(5);
    EXPECT_EQ(loggedCount("Gameover all cells cleared"), 1);
    EXPECT_EQ(screen.numberCount(), called);
    EXPECT_EQ(screen.clock().totalTime, clockLeft);
}

TEST(GameEnd, ADualBlackoutNeedsBothCards) {
    GameScreen screen(Gametype::DualCardEasy);
    GameController& game = screen.game();
    screen.playToFirstBall();
    daubAll(screen, game.FirstBoardCells);
    EXPECT_TRUE(game.FirstBoardCells.empty());
    EXPECT_EQ(game.secondBoardCells.size(), 24u);
    // A full second of frames with one card cleared and 24 cells left on the other: the game must
    // go on as before.
    screen.runFor(1);
    EXPECT_FALSE(game.isBlackout);
    EXPECT_TRUE(screen.clock().startTimer);

    screen.tap(screen.at("Card2Btn"));
    daubAll(screen, game.secondBoardCells);
    // The frame after the last daub finds both lists empty and starts the blackout. The log count
    // of one shows that clearing the first card did not announce it.
    screen.runFrames(1);
    EXPECT_TRUE(game.isBlackout);
    EXPECT_EQ(loggedCount("Gameover all cells cleared"), 1);
}

TEST(GameEnd, TheBackKeyPausesAtAnyTimeAndQuitsOnceTheGameIsOver) {
    GameScreen screen(Gametype::SingleCardEasy);
    screen.pressBack(); // before the first ball
    EXPECT_TRUE(screen.shown("PausePanel"));
    EXPECT_FALSE(screen.engine.quitRequested());
    // No balls are called in a paused game, so without resuming, the wait for the first ball would
    // not get there.
    screen.game().ResumeGame();

    screen.playToFirstBall();
    screen.clock().totalTime = 0.5;
    ASSERT_TRUE(screen.runUntil([&] { return screen.shown("Offer"); }, 1));
    screen.pressBack();
    EXPECT_TRUE(screen.shown("PausePanel")) << "the offer is not the game-over panel";
    EXPECT_FALSE(screen.engine.quitRequested());

    // Ends the game directly, without going through the offer. The same key that paused twice
    // above must now ask the engine to quit.
    screen.game().Gameover();
    screen.pressBack();
    EXPECT_TRUE(screen.engine.quitRequested());
}

TEST(GameClock, ASecondClockOnTheScreenRemovesItself) {
    GameScreen screen(Gametype::SingleCardEasy);
    Timer& first = screen.clock();
    engine::Object& extra = screen.engine.sceneRoot().createChild("SecondClock");
    // The second Timer removes its object while it is being added, with no frame in between, so
    // `extra` must not be used after this line.
    extra.addComponent<Timer>();
    EXPECT_EQ(Timer::instance.get(), &first);
    EXPECT_EQ(screen.engine.sceneRoot().findChild("SecondClock"), nullptr);
}
