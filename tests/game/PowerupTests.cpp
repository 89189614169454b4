// The powerups on the authored game screen: the meter and its offer, the three buttons and the
// number-pick panels. Taps go through the hit test to the objects the player sees; games are
// seeded so that they repeat.
#include "core/CellData.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/NumberValues.h"
#include "core/Timer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "powerups/ButtonFill.h"
#include "powerups/PanelHandler.h"
#include "powerups/PowerupAvailability.h"
#include "powerups/PowerupHandler.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/SelectedNumberPanel.h"
#include "powerups/SelectingCell.h"
#include "powerups/selectedCell.h"
#include "screens/MenuScript.h"
#include "screens/authoring/GameScene.h"
#include "tests/support/GameScreen.h"
#include "tests/support/RunFramesUntil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

using engine::Object;
using engine::SettingsStore;

namespace {

// One step of game time, 60 to the second. The time helpers below advance the engine in these
// steps, so a stretch of seconds is a fixed number of frames however fast the machine is.
constexpr double frame = 1.0 / 60;
// Settings keys that record whether each powerup has been explained: 0 while it has not, 1 once it
// has. Tests that start with FirstUse::NotSeen rely on the game screen writing the zeros itself.
constexpr std::array<const char*, 3> firstUseKeys{"extraballPowerup", "freedaubPowerup", "balltimerPowerup"};
constexpr const char* extraBallButton = "bottomButtons/extraBallButton";
constexpr const char* freeDaubButton = "bottomButtons/freeDaubButton";
constexpr const char* ballTimerButton = "bottomButtons/ballTimerButton";

// Counts exact matches of the whole text among the recent log lines. The fixture clears the log
// once per test and open() does not, so the counts add up across several offers in one test and
// are compared as running totals.
int countLines(std::string_view text) {
    const auto lines = engine::Log::recentLines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == text; }));
}

// Searches the whole sound history, so a test that cares when a clip played clears the history
// just before the action it checks.
bool played(std::string_view clip) {
    const auto& history = engine::AudioSystem::history();
    return std::any_of(history.begin(), history.end(),
                       [&](const auto& record) { return record.clip == clip; });
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Holds one engine and the shortcuts the tests use to drive the game screen. A test first calls
// open(), then runs to a known moment of play, then taps. Most helpers need the loaded screen,
// because they go through the controller's and the clock's static pointers or look objects up by
// path.
class PowerupGame : public ::testing::Test {
protected:
    // Settings, services, log, sound history and pulse count are shared by the whole process and
    // outlive a test, so they are reset before anything is loaded. The scene is only registered
    // here; open() loads it.
    PowerupGame() {
        SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::AudioSystem::clearHistory();
        engine::Haptics::resetCount();
        engine.registerScene(2, buildGameScene);
    }

    // The game type is a static, so a dual-card or hard mode chosen by one test would otherwise
    // still be set when the next one starts. This body runs before the engine member is destroyed.
    ~PowerupGame() override {
        SettingsStore::instance().close();
        MenuScript::myGameType = Gametype::SingleCardEasy;
    }

    enum class FirstUse { Seen, NotSeen };

    // Opens the game screen on a fresh installation. With `FirstUse::Seen` the three explanations
    // count as shown already, so that no offer stops play.
    void open(Gametype mode = Gametype::SingleCardEasy, std::uint64_t seed = 7,
              FirstUse firstUse = FirstUse::Seen) {
        // Closing first lets a test open the screen several times, as the loops over buttons and
        // cases do, without carrying over the explanations and settings of the previous round.
        SettingsStore::instance().close();
        SettingsStore::instance().setInt("Sound", 1);
        // The keys have to be set before the scene loads, as do the seed and the game type below:
        // the screen is built from what it finds at that moment.
        if (firstUse == FirstUse::Seen)
            for (const char* key : firstUseKeys)
                SettingsStore::instance().setInt(key, 1);
        engine::Random::seed(seed);
        MenuScript::myGameType = mode;
        engine.loadScene(2);
    }

    // Fetches the controller afresh on each call. A reference kept by a test would belong to the
    // screen it was taken from and must not be used after another open().
    GameController& game() const { return *GameController::inst; }
    Timer& clock() const { return *Timer::instance; }
    PowerupHandler& meter() const { return Singleton<PowerupHandler>::Instance(); }
    // A wrong path throws with the path in the message, which GoogleTest reports as a failure of
    // that test, instead of a null pointer being followed.
    Object& at(std::string_view path) const {
        Object* found = engine.findObject(path);
        if (!found)
            throw std::runtime_error(fmt::format("no object '{}'", path));
        return *found;
    }
    // False for an object that exists but is hidden, or has a hidden ancestor. A path that matches
    // nothing throws, so a misspelt name cannot pass as "not shown".
    bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }
    // The button's interactable flag is what the tests take as "this powerup is ready". The object
    // at the path must carry a Button, since the component is used without a check.
    bool available(std::string_view button) const {
        return at(button).getComponent<engine::Button>()->interactable;
    }
    std::string label(std::string_view path) const { return at(path).getComponent<engine::Text>()->text; }
    float fill(std::string_view path) const { return at(path).getComponent<engine::Image>()->fillAmount(); }
    // Pausing and resuming play touches three separate flags in the controller and the clock, so
    // play counts as running only when all of them are set.
    bool playRuns() const { return game().startNumber && game().ballTimerStart && clock().startTimer; }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.runFrame(frame);
    }
    // Rounds to the nearest whole frame. 1.1 s is 66 frames; plain truncation could drop one when
    // the division lands just below 66.
    void runFor(double seconds) { runFrames(static_cast<int>(std::lround(seconds / frame))); }
    // Runs until the condition holds and returns false if the limit, counted in game seconds,
    // passes first.
    bool runUntil(const std::function<bool()>& done, double limitSeconds = 30) {
        return testsupport::runGameTimeUntil(engine, done, limitSeconds);
    }

    // Presses and releases at the object's centre and then runs one frame, so the effects can be
    // read on return. That frame also moves the clocks on by 1/60 s. Whatever lies on top at that
    // point receives the tap, so the target has to be visible and uncovered.
    void tap(Object& object) {
        const engine::Vec2 centre = object.worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }
    void tap(std::string_view path) { tap(at(path)); }
    void tap(CellData& cell) { tap(*cell.button); }

    int called() const { return static_cast<int>(game().newValues.size()); }

    // Runs ball after ball until one whose number stands undaubed on the card in view has just
    // finished its entrance (its clock has started); returns that cell.
    CellData& runToBallOnCard() {
        for (;;) {
            // Counted before the wait, so a ball called during that wait also satisfies the second
            // one below. The loop then looks at the latest ball once more instead of skipping it.
            const int before = called();
            if (!runUntil([&] { return game().ballTimerStart && game().canPowerupClick; }))
                throw std::runtime_error("the ball clock did not start");
            // Null when the number is not on the card in view or its cell has already been daubed;
            // the loop then waits for another ball.
            if (CellData* cell = undaubedCellWith(game().currentNumber))
                return *cell;
            if (!runUntil([&] { return called() > before; }))
                throw std::runtime_error("no further ball");
        }
    }

    // Runs until the first ball's clock has started: play runs and powerups can be pressed.
    void runToPlay() {
        if (!runUntil([&] { return called() >= 1 && game().ballTimerStart; }))
            throw std::runtime_error("play did not start");
    }

    // The controller's own list for the card in view, not a copy. Changing it changes the game,
    // and after a switch of cards it has to be fetched again.
    CellList& toDaub() const { return *game().CurrentToDaubList(); }
    // Handles can be empty, so each is checked before its value is read. Null means that no
    // undaubed cell of this card has the number.
    CellData* undaubedCellWith(int number) const {
        for (const auto& handle : toDaub())
            if (CellData* cell = handle.get(); cell && cell->value == number)
                return cell;
        return nullptr;
    }
    // An undaubed cell of the card in view whose number has not been called.
    CellData& uncalledCell() const {
        // Both conditions matter to the free daub test: a cell whose number has been called could
        // be daubed without any powerup and would not show that the powerup worked.
        for (const auto& handle : toDaub())
            if (CellData* cell = handle.get(); cell && !contains(game().newValues, cell->value))
                return *cell;
        throw std::runtime_error("every undaubed number has been called");
    }

    // Readies a button without going through the meter: no points, no offer, no explanation. Tests
    // also use it to take a button out of the candidates for the next offer.
    void makeAvailable(std::string_view button) { SetPowerupAvailable(at(button), true); }

    engine::Engine engine;
};

// --- the meter and its offer ---

TEST_F(PowerupGame, TwoTimelyDaubsFillTheMeterAndItsOfferMakesOnePowerupReadyAndEmptiesIt) {
    open();
    runToPlay();
    CellData& first = runToBallOnCard();
    tap(first); // at once: the clock is near its start, 75 points
    EXPECT_FLOAT_EQ(meter().current, 75);
    // A fill takes about a second to reach its target, so this waits a little longer. The mask
    // then shows the points as a share of 100: 75 gives 0.75.
    runFor(1.1);
    EXPECT_FLOAT_EQ(fill("bottomButtons/Meter/Frame/mask"), 0.75f);
    EXPECT_EQ(countLines("Activate powerup"), 0) << "a meter below full offers nothing";

    CellData& second = runToBallOnCard();
    runFor(1.5); // the clock between 1 s and 2 s left: 50 points, 25 more than a full meter
    // Forgets the sounds of the first daub and the balls so far, so the powerUpActivated clip
    // checked below must belong to this offer.
    engine::AudioSystem::clearHistory();
    tap(second);
    EXPECT_FLOAT_EQ(meter().current, 125);
    runFor(0.5);
    EXPECT_LT(fill("bottomButtons/Meter/Frame/mask"), 1.0f) << "still rising";
    runFor(0.55);

    EXPECT_EQ(countLines("Activate powerup"), 1);
    // Which of the three is chosen depends on the random order, so the test adds up the flags and
    // asks only that exactly one button became ready.
    const int ready = available(extraBallButton) + available(freeDaubButton) + available(ballTimerButton);
    EXPECT_EQ(ready, 1);
    EXPECT_FLOAT_EQ(meter().current, 0) << "the surplus is lost";
    EXPECT_FLOAT_EQ(fill("bottomButtons/Meter/Frame/mask"), 0);
    EXPECT_TRUE(played("powerUpActivated"));
    // The animation and the glow are compared with each button's own state, which checks both that
    // the ready one shows them and that the other two do not.
    for (const char* button : {extraBallButton, freeDaubButton, ballTimerButton}) {
        EXPECT_EQ(at(button).getComponent<engine::LoopAnimation>()->playing, available(button)) << button;
        EXPECT_EQ(at(std::string(button) + "/Glow").activeSelf(), available(button)) << button;
    }
}

TEST_F(PowerupGame, OverlappingFillsEachOfferAtTheirOwnEnd) {
    open();
    runToPlay();
    // Two fills run at once: the first starts at 0 s towards 75 points, the second at 0.3 s
    // towards 150. At 1.05 s only the first has ended, and at 1.35 s the second has too, with the
    // single offer.
    meter().GetCurrentFill(75);
    runFor(0.3);
    meter().GetCurrentFill(75); // 150: this one heads for a full meter too
    runFor(0.75);
    EXPECT_EQ(countLines("Activate powerup"), 0) << "the first ends at 0.75 and offers nothing";
    runFor(0.3);
    EXPECT_EQ(countLines("Activate powerup"), 1);
    EXPECT_FLOAT_EQ(meter().current, 0);

    // Here both fills head for at least 100 points: the first to 100, the second, 0.4 s later, to
    // 150. The first ends at about 1 s, offers and sets the points to 0, while the second still
    // has some 0.4 s to run and is not cancelled by that reset.
    meter().GetCurrentFill(100);
    runFor(0.4);
    meter().GetCurrentFill(50);
    runFor(0.65);
    EXPECT_EQ(countLines("Activate powerup"), 2) << "the first full fill has offered";
    EXPECT_FLOAT_EQ(meter().current, 0);
    EXPECT_GT(fill("bottomButtons/Meter/Frame/mask"), 0.5f) << "the second fill keeps writing rising values";
    runFor(0.5);
    EXPECT_EQ(countLines("Activate powerup"), 3) << "the second fill ends at full and offers again";
    // Three offers each picked a button that was not ready yet, so by now all three are.
    const int ready = available(extraBallButton) + available(freeDaubButton) + available(ballTimerButton);
    EXPECT_EQ(ready, 3);
}

TEST_F(PowerupGame, WithEveryPowerupReadyAFullMeterStaysFullUntilOneIsUsed) {
    open();
    runToPlay();
    for (const char* button : {extraBallButton, freeDaubButton, ballTimerButton})
        makeAvailable(button);
    // Of these three additions the first aims at 75 points and ends without an offer. The second
    // ends at 125 and the third, started after it, at 150, which gives the two offers counted
    // below. Neither finds a button to ready, so the points are kept.
    meter().GetCurrentFill(75);
    meter().GetCurrentFill(50);
    runFor(1.1);
    meter().GetCurrentFill(25);
    runFor(1.1);
    EXPECT_EQ(countLines("Activate powerup"), 2);
    EXPECT_EQ(countLines("All buttons are enabled"), 2);
    EXPECT_FLOAT_EQ(fill("bottomButtons/Meter/Frame/mask"), 1);
    EXPECT_FLOAT_EQ(meter().current, 150) << "the points keep growing";

    // A press is accepted only while the latest ball's clock runs, so the tap has to wait for that
    // moment.
    runUntil([&] { return game().canPowerupClick; });
    tap(ballTimerButton);
    ASSERT_FALSE(available(ballTimerButton));
    meter().GetCurrentFill(25);
    runFor(1.1);
    EXPECT_TRUE(available(ballTimerButton)) << "the only candidate, the one just used";
    EXPECT_FLOAT_EQ(meter().current, 0);
}

TEST_F(PowerupGame, TheFirstOfferOfAKindExplainsItAndPausesPlayOncePerInstallation) {
    open(Gametype::SingleCardEasy, 7, FirstUse::NotSeen);
    for (const char* key : firstUseKeys)
        EXPECT_TRUE(SettingsStore::instance().hasKey(key) && SettingsStore::instance().getInt(key) == 0)
            << key;
    runToPlay();
    // With the other two ready, the free daub is the only candidate, so the test knows which
    // explanation to expect whatever the seed.
    makeAvailable(extraBallButton);
    makeAvailable(ballTimerButton);

    meter().GetCurrentFill(100);
    runFor(1.05);
    ASSERT_TRUE(available(freeDaubButton));
    EXPECT_EQ(countLines("open free daub powerup popup"), 1);
    EXPECT_TRUE(shown("freeDaubPowerupDetail"));
    EXPECT_FALSE(shown("extraBallPowerupDetail"));
    EXPECT_FALSE(game().startNumber);
    EXPECT_FALSE(clock().startTimer);
    EXPECT_EQ(SettingsStore::instance().getInt("freedaubPowerup"), 1);
    const float clockBefore = clock().totalTime;
    const int calledBefore = called();
    // Longer than a ball's entrance and its 3 s interval together, so a ball would have been
    // called in this time had play been running. The clock is compared exactly because it must not
    // move by even one frame.
    runFor(5);
    EXPECT_EQ(clock().totalTime, clockBefore) << "play waits for the player";
    EXPECT_EQ(called(), calledBefore);

    tap("freeDaubPowerupDetail/Window/GotItButton");
    EXPECT_FALSE(shown("freeDaubPowerupDetail"));
    EXPECT_TRUE(game().startNumber);
    EXPECT_TRUE(clock().startTimer);

    // The next offer of the free daub explains nothing and pauses nothing.
    SetPowerupAvailable(at(freeDaubButton), false);
    // Takes the free daub back so that the offer can choose it again. The log line counted below
    // is written for each such offer, explained or not, so it rises to 2 while the panel stays
    // closed.
    meter().GetCurrentFill(100);
    runFor(1.05);
    EXPECT_TRUE(available(freeDaubButton));
    EXPECT_EQ(countLines("open free daub powerup popup"), 2);
    EXPECT_FALSE(shown("freeDaubPowerupDetail"));
    EXPECT_TRUE(game().startNumber);
    EXPECT_TRUE(clock().startTimer);
}

// --- the buttons ---

TEST_F(PowerupGame, APressWhileABallEntersIsIgnoredWithoutVibration) {
    for (const char* button : {extraBallButton, freeDaubButton, ballTimerButton}) {
        SCOPED_TRACE(button);
        open(Gametype::SingleCardEasy, 7, FirstUse::NotSeen);
        // Turned on after open(), which starts from empty settings. With vibration on, a count of
        // 0 pulses shows that the press was ignored, and the accepted press further down gives 1.
        SettingsStore::instance().setInt("Vibration", 1);
        runToPlay();
        makeAvailable(button);
        const int before = called();
        // Stops as soon as the next ball is called, while it is still moving in and its clock has
        // not started.
        runUntil([&] { return called() > before; });
        ASSERT_FALSE(game().canPowerupClick) << "the ball is entering";
        engine::Haptics::resetCount();

        tap(button);
        EXPECT_TRUE(available(button));
        EXPECT_EQ(engine::Haptics::pulseCount(), 0);
        // All possible effects are checked for each button: both panels, the short timer, the star
        // count and the first-use keys, which an accepted press would set to 1.
        EXPECT_FALSE(shown("selectNumberPanel"));
        EXPECT_FALSE(shown("selectThreeNumberPanel"));
        EXPECT_FALSE(game().shortTimer);
        EXPECT_EQ(game().starCount, 0);
        for (const char* key : firstUseKeys)
            EXPECT_EQ(SettingsStore::instance().getInt(key), 0) << key;

        // The same button is pressed again in the same game, which shows that the first press was
        // refused for its timing and not for some other reason.
        runUntil([&] { return game().canPowerupClick; });
        tap(button);
        EXPECT_FALSE(available(button)) << "accepted once the ball's clock runs";
        EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    }
}

TEST_F(PowerupGame, TheExtraBallNeedsMoreThanFourCellsLeftOnTheCardInView) {
    struct Case {
        const char* name;
        Gametype mode;
        bool secondCard;
        std::size_t cellsLeft; // on the card in view; the other card keeps its 24
        bool opens;
    };
    // The dual-card cases leave the other card full. A check that counted the wrong card, or both
    // together, would see at least 24 cells and open the panel where it must stay closed.
    const Case cases[] = {
        {"single card, 4 left", Gametype::SingleCardEasy, false, 4, false},
        {"single card, 5 left", Gametype::SingleCardEasy, false, 5, true},
        {"card 1 in view, 4 left", Gametype::DualCardEasy, false, 4, false},
        {"card 2 in view, 4 left", Gametype::DualCardHard, true, 4, false},
        {"card 2 in view, 5 left", Gametype::DualCardHard, true, 5, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        open(test.mode, 7, FirstUse::NotSeen);
        SettingsStore::instance().setInt("Vibration", 1);
        runToPlay();
        if (test.secondCard) {
            tap("dualBoard/CardTabs/card2_Btn");
            runFor(0.5);
            ASSERT_TRUE(game().atSecondBoard);
        }
        // Fetched after the switch of cards, so in the second-card cases this is the list of card
        // 2. The resize works on the live list and keeps only its first cells.
        CellList& inView = toDaub();
        inView.resize(test.cellsLeft);
        const CellList kept = inView;
        makeAvailable(extraBallButton);
        runUntil([&] { return game().canPowerupClick; });
        engine::Haptics::resetCount();

        tap(extraBallButton);
        // A refused press still vibrates here, unlike one made while a ball enters. Otherwise a
        // refusal changes nothing: the button stays ready, play goes on and the first-use key
        // stays 0.
        EXPECT_EQ(engine::Haptics::pulseCount(), 1);
        // The panel is read below: a panel that did not open fails here rather than crashing.
        ASSERT_EQ(shown("selectNumberPanel"), test.opens);
        EXPECT_EQ(available(extraBallButton), !test.opens);
        EXPECT_EQ(game().startNumber, !test.opens);
        EXPECT_EQ(SettingsStore::instance().getInt("extraballPowerup"), test.opens ? 1 : 0);
        if (!test.opens)
            continue;
        // The offered numbers must be four different members of this set. With five cells left,
        // one of the five is missing from the panel.
        std::set<int> allowed;
        for (const auto& cell : kept)
            allowed.insert(cell->value);
        ASSERT_TRUE(SelectNumberPanel::inst);
        const auto offered = SelectNumberPanel::inst->inspect()["numbers"].get<std::vector<int>>();
        EXPECT_EQ(offered.size(), 4u);
        EXPECT_EQ(std::set<int>(offered.begin(), offered.end()).size(), 4u) << "four different numbers";
        for (int number : offered)
            EXPECT_TRUE(allowed.count(number)) << number << " is not an undaubed cell of the card in view";
    }
}

TEST_F(PowerupGame, AnExtraBallPickedAndDaubedInTimeScoresSixtyAndResumesPlay) {
    open();
    runToPlay();
    makeAvailable(extraBallButton);
    tap(runToBallOnCard()); // so that the latest ball is not among the numbers offered
    tap(extraBallButton);

    ASSERT_TRUE(shown("selectNumberPanel"));
    EXPECT_FALSE(shown("ballsScrollView"));
    EXPECT_FALSE(shown("bottomButtons"));
    EXPECT_FALSE(game().startNumber);
    EXPECT_FALSE(game().ballTimerStart);
    EXPECT_FALSE(clock().startTimer);
    EXPECT_FALSE(available(extraBallButton));
    EXPECT_EQ(label("selectNumberPanel/Window/Countdown/timerTxt"), "10");
    EXPECT_EQ(SelectNumberPanel::inst->count, 0);

    runFor(2);
    // The number is copied before the tap, as the panel closes with it and the slot may be filled
    // anew at the next opening.
    SelectingCell& slot = *SelectNumberPanel::inst->cells[1];
    const int picked = slot.value;
    engine::AudioSystem::clearHistory();
    tap(slot.object());
    EXPECT_EQ(game().selectedNumbers, std::vector<int>{picked});
    EXPECT_TRUE(game().selected);
    EXPECT_EQ(SelectNumberPanel::inst->count, 1);
    EXPECT_TRUE(slot.selected);
    EXPECT_FALSE(shown("selectNumberPanel"));
    ASSERT_TRUE(shown("selectedNumberPanel"));
    EXPECT_FALSE(shown("ballsScrollView")) << "play stays paused";
    EXPECT_FALSE(game().startNumber);
    EXPECT_EQ(label("selectedNumberPanel/Bar/Slot0/valueTxt"), std::to_string(picked));
    EXPECT_EQ(label("selectedNumberPanel/Bar/Countdown/timerTxt"), "5");
    EXPECT_TRUE(played(fmt::format("call50_{}", picked))) << "the pick is announced";

    runFor(2.5);
    EXPECT_NEAR(fill("selectedNumberPanel/Bar/Countdown/mask"), 0.5f, 0.05f) << "empties over its 5 s";
    // The pick came from the undaubed cells of this card, so the lookup finds a cell and the
    // pointer can be followed.
    CellData& cell = *undaubedCellWith(picked);
    const int score = game().score;
    tap(cell);
    // The pick itself is worth 60. If its number had already been called, the cell earns a further
    // 30, 90 in all, so the expected value depends on the balls drawn before the press.
    EXPECT_EQ(game().score - score, 60 + (contains(game().newValues, picked) ? 30 : 0));
    EXPECT_TRUE(cell.occupied);
    EXPECT_TRUE(cell.starImg->object().activeSelf());
    EXPECT_EQ(game().wrongDaubCount, 0);
    EXPECT_FALSE(shown("selectedNumberPanel")) << "closed at once";
    EXPECT_TRUE(shown("ballsScrollView"));
    EXPECT_TRUE(shown("bottomButtons"));
    EXPECT_TRUE(playRuns());
    EXPECT_FALSE(game().selected);
    EXPECT_TRUE(game().selectedNumbers.empty());
    EXPECT_EQ(SelectNumberPanel::inst->count, 0);

    // The halted tweens of the closed panels end against the fresh state of the next opening:
    // a second extra ball runs its full ten seconds.
    runToBallOnCard();
    makeAvailable(extraBallButton);
    tap(extraBallButton);
    ASSERT_TRUE(shown("selectNumberPanel"));
    // With 0.5 s left the label rounds up to 1. A countdown left over from the first opening would
    // have closed the panel or shown another number by now.
    runFor(9.5);
    EXPECT_TRUE(shown("selectNumberPanel"));
    EXPECT_EQ(label("selectNumberPanel/Window/Countdown/timerTxt"), "1");
}

TEST_F(PowerupGame, ThePickPanelCountsTenSecondsOnAFiveSecondFillAndATimeOutResumesPlay) {
    open();
    runToPlay();
    makeAvailable(extraBallButton);
    runToBallOnCard();
    tap(extraBallButton);
    ASSERT_TRUE(shown("selectNumberPanel"));

    // Collects the label only when it changes, so the finished list gives the order of the seconds
    // shown, each listed once.
    std::vector<std::string> labels{label("selectNumberPanel/Window/Countdown/timerTxt")};
    float lowestFillInFirstHalf = 1;
    for (double t = 0; t < 10.3 && shown("selectNumberPanel"); t += frame) {
        runFrames(1);
        if (labels.back() != label("selectNumberPanel/Window/Countdown/timerTxt"))
            labels.push_back(label("selectNumberPanel/Window/Countdown/timerTxt"));
        // The ring covers just the last 5 s, so it has to stay at 1 before that. The margin of
        // 0.05 s keeps frames near the turning point out of the check.
        if (SelectNumberPanel::inst->current > 5.05f)
            lowestFillInFirstHalf =
                std::min(lowestFillInFirstHalf, fill("selectNumberPanel/Window/Countdown/mask"));
        // Picks the frame closest to 2.5 s left, where the ring stands at 2.5 / 5 = 0.5.
        if (std::abs(SelectNumberPanel::inst->current - 2.5f) <= frame / 2) {
            EXPECT_NEAR(fill("selectNumberPanel/Window/Countdown/mask"), 0.5f, 0.05f);
        }
    }
    // The seconds are rounded up, so the list ends at 1 and the panel closes without showing 0.
    EXPECT_EQ(labels, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_FLOAT_EQ(lowestFillInFirstHalf, 1) << "full while more than 5 s are left";
    EXPECT_FALSE(shown("selectNumberPanel"));
    EXPECT_FALSE(shown("selectedNumberPanel")) << "nothing was picked";
    EXPECT_TRUE(shown("ballsScrollView"));
    EXPECT_TRUE(shown("bottomButtons"));
    EXPECT_TRUE(playRuns());
    EXPECT_FALSE(game().selected);

    // The limit of 4 s leaves room for one full 3 s interval and a ball's entrance.
    const int before = called();
    EXPECT_TRUE(runUntil([&] { return called() > before; }, 4)) << "balls come again";
}

// The pause page (the back key, as a trip to the background) holds a pick panel's countdown: the
// panel stays open with its seconds left and goes on after Resume, so that no powerup is lost.
TEST_F(PowerupGame, APickPanelStandsStillUnderThePausePageAndGoesOnAfterResume) {
    const std::array<std::pair<const char*, const char*>, 2> panels{
        {{extraBallButton, "selectNumberPanel"}, {freeDaubButton, "selectThreeNumberPanel"}}};
    for (const auto& [button, panel] : panels) {
        SCOPED_TRACE(button);
        open();
        runToPlay();
        makeAvailable(button);
        runToBallOnCard();
        tap(button);
        runFor(2);
        engine.pushInput({engine::InputEvent::Kind::Back, {}});
        runFrames(1);
        ASSERT_TRUE(shown("pausePanel/pausePage"));
        const int balls = called();
        const float left = clock().totalTime;
        // The two panels keep their countdown under different parents, Window and Bar. Comparing
        // the pointers is enough here, because the table above holds the very constant it is
        // compared with.
        const std::string countdown =
            std::string(panel) + (button == extraBallButton ? "/Window" : "/Bar") + "/Countdown/timerTxt";
        const std::string shownSeconds = label(countdown);
        // Longer than the panel's whole 10 s, so a countdown that went on under the pause page
        // would have closed it.
        runFor(15);
        EXPECT_TRUE(shown(panel));
        EXPECT_EQ(label(countdown), shownSeconds);
        EXPECT_EQ(called(), balls);
        EXPECT_FLOAT_EQ(clock().totalTime, left);

        tap("pausePanel/pausePage/ResumeBtn");
        // 2 s were used before the pause, so 7 s more leave about 1 s. The further 1.5 s pass the
        // end with half a second to spare.
        runFor(7);
        EXPECT_TRUE(shown(panel)) << "about 8 s of the panel's 10 s are left at Resume";
        runFor(1.5);
        EXPECT_FALSE(shown(panel));
        EXPECT_TRUE(playRuns());
        EXPECT_TRUE(runUntil([&] { return called() > balls; }, 4)) << "balls come again";
    }
}

TEST_F(PowerupGame, APickNotDaubedIsDiscardedAfterFiveSeconds) {
    open();
    runToPlay();
    makeAvailable(extraBallButton);
    runToBallOnCard();
    tap(extraBallButton);
    tap(SelectNumberPanel::inst->cells[0]->object());
    ASSERT_TRUE(shown("selectedNumberPanel"));

    // 0.1 s of the 5 s is left, which the label rounds up to 1. Another 0.3 s takes the panel past
    // its end.
    runFor(4.9);
    EXPECT_TRUE(shown("selectedNumberPanel"));
    EXPECT_EQ(label("selectedNumberPanel/Bar/Countdown/timerTxt"), "1");
    runFor(0.3);
    EXPECT_FALSE(shown("selectedNumberPanel"));
    EXPECT_TRUE(game().selectedNumbers.empty());
    EXPECT_FALSE(game().selected);
    EXPECT_TRUE(playRuns());
}

TEST_F(PowerupGame, TheFreeDaubMarksAnUncalledCellForSixtyOrIsForfeitedAfterTenSeconds) {
    for (const bool daub : {true, false}) {
        SCOPED_TRACE(daub ? "daubed" : "timed out");
        open();
        runToPlay();
        makeAvailable(freeDaubButton);
        runToBallOnCard();
        tap(freeDaubButton);
        ASSERT_TRUE(shown("selectThreeNumberPanel"));
        // The star count stands at 1 while a free daub is waiting to be placed, and goes back to 0
        // whether it is used or runs out.
        EXPECT_EQ(game().starCount, 1);
        EXPECT_FALSE(game().startNumber);
        EXPECT_FALSE(clock().startTimer);
        EXPECT_FALSE(shown("ballsScrollView"));
        EXPECT_FALSE(shown("bottomButtons"));
        EXPECT_FALSE(available(freeDaubButton));
        EXPECT_EQ(SettingsStore::instance().getInt("freedaubPowerup"), 1);
        EXPECT_EQ(label("selectThreeNumberPanel/Bar/Countdown/timerTxt"), "10");
        runFor(1.5);
        // 8.5 s are left and are rounded up to 9. The label starts as a bare 10 and gains its "s"
        // once the countdown rewrites it.
        EXPECT_EQ(label("selectThreeNumberPanel/Bar/Countdown/timerTxt"), "9s");

        if (daub) {
            CellData& cell = uncalledCell();
            const int score = game().score;
            tap(cell);
            // The number has not been called, so there are no points for timing, just the 60, and
            // the daub does not count as wrong.
            EXPECT_EQ(game().score - score, 60);
            EXPECT_EQ(game().wrongDaubCount, 0);
            EXPECT_TRUE(cell.occupied);
            EXPECT_TRUE(cell.starImg->object().activeSelf());
            EXPECT_EQ(undaubedCellWith(cell.value), nullptr);
        } else {
            // Together with the 1.5 s above this makes 9.9 s of the 10, so the panel is still
            // open; the next 0.3 s closes it.
            runFor(8.4);
            EXPECT_TRUE(shown("selectThreeNumberPanel"));
            EXPECT_EQ(label("selectThreeNumberPanel/Bar/Countdown/timerTxt"), "1s");
            runFor(0.3);
        }
        EXPECT_FALSE(shown("selectThreeNumberPanel"));
        EXPECT_EQ(game().starCount, 0);
        EXPECT_TRUE(shown("ballsScrollView"));
        EXPECT_TRUE(shown("bottomButtons"));
        EXPECT_TRUE(playRuns());
    }
}

TEST_F(PowerupGame, TheBallTimerShortensTheIntervalOfEachBallCalledInItsFiveSeconds) {
    open();
    runToPlay();
    makeAvailable(ballTimerButton);
    runToBallOnCard();
    const float clockBefore = clock().totalTime;
    tap(ballTimerButton);
    const double pressed = engine.time().time;
    EXPECT_TRUE(game().shortTimer);
    EXPECT_FALSE(available(ballTimerButton));
    EXPECT_EQ(SettingsStore::instance().getInt("balltimerPowerup"), 1);
    EXPECT_TRUE(playRuns()) << "nothing pauses";
    EXPECT_LT(clock().totalTime, clockBefore);

    // The interval running at the press keeps its 3 s; the ball called then gets 1.5 s.
    std::vector<double> calls;
    std::vector<float> ringLengths;
    // Both flags start with the value the checks reject, so if the loop missed a sample the test
    // would fail instead of passing by default.
    bool shortAt4_9 = false;
    bool shortAt5_1 = true;
    while (calls.size() < 3) {
        const int before = called();
        runFrames(1);
        const double now = engine.time().time - pressed;
        // The frame nearest to the wanted time is within half a frame of it, which lets the state
        // be sampled once while the loop goes on watching for balls.
        if (std::abs(now - 4.9) < frame / 2)
            shortAt4_9 = game().shortTimer;
        if (std::abs(now - 5.1) < frame / 2)
            shortAt5_1 = game().shortTimer;
        if (called() > before) {
            calls.push_back(now);
            // The newest ball is at the front. Read in the frame of its call, its ring still holds
            // the full length of its interval.
            ringLengths.push_back(game().spawnedBalls.front()->getComponent<NumberValues>()->current);
        }
    }
    EXPECT_TRUE(shortAt4_9);
    EXPECT_FALSE(shortAt5_1) << "5 s of game time";
    EXPECT_NEAR(calls[0], 3, 0.05);
    EXPECT_FLOAT_EQ(ringLengths[0], 1.5f);
    // A ball's interval starts after its entrance of 0.65 s. The first call comes at 3 s, so the
    // second falls at about 3 + 0.65 + 1.5 = 5.15 s after the press, just past the 5 s, and gets
    // the normal 3 s again.
    EXPECT_NEAR(calls[1] - calls[0], 0.65 + 1.5, 0.05);
    EXPECT_FLOAT_EQ(ringLengths[1], 3.0f) << "called after the 5 s";
    EXPECT_NEAR(calls[2] - calls[1], 0.65 + 3, 0.05);
}

// The ball timer counts seconds of play: the pause page holds it, and the latest ball's ring
// stands still with it.
TEST_F(PowerupGame, TheBallTimerAndTheBallsRingStandStillUnderThePausePage) {
    open();
    runToPlay();
    makeAvailable(ballTimerButton);
    runToBallOnCard();
    tap(ballTimerButton);
    runFor(1);
    // Refers to the ball that is latest now. It is read again only under the pause, before another
    // ball can take the front place.
    const NumberValues& ring = *game().spawnedBalls.front()->getComponent<NumberValues>();
    const float ringLeft = ring.current;
    game().PauseGame();
    runFor(20);
    EXPECT_TRUE(game().shortTimer) << "4 s of the timer are left";
    EXPECT_FLOAT_EQ(ring.current, ringLeft);

    game().ResumeGame();
    // Play time since the press is now about 4.8 s, without the 20 s of the pause. The next 0.4 s
    // brings it to 5.2 s, past the end of the timer.
    runFor(3.8);
    EXPECT_TRUE(game().shortTimer);
    runFor(0.4);
    EXPECT_FALSE(game().shortTimer);
}

// --- the slots and the single instance ---

TEST(PowerupSlots, TakeTheBackgroundOfTheirNumbersColumnInTheModeInPlay) {
    struct Case {
        Gametype mode;
        int value;
        std::optional<cellType> column; // none: the background stays as authored
    };
    const Case cases[] = {
        {Gametype::SingleCardEasy, 50, cellType::O}, {Gametype::DualCardHard, 50, cellType::G},
        {Gametype::SingleCardHard, 16, cellType::I}, {Gametype::DualCardEasy, 11, cellType::I},
        {Gametype::SingleCardHard, 11, cellType::B}, {Gametype::SingleCardEasy, 51, std::nullopt},
        {Gametype::SingleCardHard, 0, std::nullopt}};
    // The order has to follow cellType, because the column's value is used as the index into this
    // list.
    std::vector<render::SpriteRef> backgrounds;
    for (const char* name : {"B", "I", "N", "G", "O"})
        backgrounds.push_back(
            std::make_shared<const render::Sprite>(render::Sprite{name, "", {1, 1}, nullptr}));
    const auto authored =
        std::make_shared<const render::Sprite>(render::Sprite{"authored", "", {1, 1}, nullptr});
    // Both kinds of slot get the same number and backgrounds, so each case also shows that they
    // agree. The objects stand alone, without a scene, and AssignCellType is called directly.
    for (const Case& test : cases) {
        SCOPED_TRACE(fmt::format("{} in mode {}", test.value, static_cast<int>(test.mode)));
        MenuScript::myGameType = test.mode;
        Object pickSlot("Pick");
        Object pickedSlot("Picked");
        auto& pickBackground = pickSlot.addComponent<engine::Image>();
        auto& pickedBackground = pickedSlot.addComponent<engine::Image>();
        auto& pick = pickSlot.addComponent<SelectingCell>();
        auto& picked = pickedSlot.addComponent<selectedCell>();
        pick.bgImg = engine::ref(&pickBackground);
        picked.bgImg = engine::ref(&pickedBackground);
        for (engine::Image* background : {&pickBackground, &pickedBackground})
            background->sprite = authored;
        pick.bgs = picked.bgs = backgrounds;
        pick.value = picked.value = test.value;
        pick.AssignCellType();
        picked.AssignCellType();
        const std::string expected =
            test.column ? backgrounds[static_cast<std::size_t>(*test.column)]->name : "authored";
        EXPECT_EQ(pickBackground.sprite->name, expected);
        EXPECT_EQ(pickedBackground.sprite->name, expected);
    }
    // This test does not use the fixture, so it puts the static game type back itself.
    MenuScript::myGameType = Gametype::SingleCardEasy;
}

TEST(PowerupSingleton, AMeterMadeForAScreenWithoutOneIsReportedOnce) {
    SettingsStore::instance().close();
    engine::Log::clearRecent();
    engine::Engine engine;
    engine.registerScene(1, [](Object&) {});
    engine.loadScene(1);
    // The first call finds no meter and makes one; the second has to find that one. Had it made
    // another, the line would be logged twice.
    Singleton<PowerupHandler>::Instance();
    Singleton<PowerupHandler>::Instance();
    EXPECT_EQ(testsupport::loggedCount("No active PowerupHandler in the screen: made one on 'Controller'"),
              1);
}

TEST(PowerupSingleton, FindsTheScreensMeterCreatesOneWhenThereIsNoneAndForgetsAnUnloadedOne) {
    SettingsStore::instance().close();
    engine::Engine engine;
    engine.registerScene(1, [](Object&) {});
    engine.registerScene(2, [](Object& root) { root.createChild("Meter").addComponent<PowerupHandler>(); });

    engine.loadScene(2);
    PowerupHandler& found = Singleton<PowerupHandler>::Instance();
    EXPECT_EQ(found.object().name(), "Meter");
    EXPECT_EQ(&Singleton<PowerupHandler>::Instance(), &found);
    // The keys exist although open() was not used here: they come with the meter itself, not with
    // the rest of the game screen.
    for (const char* key : firstUseKeys)
        EXPECT_TRUE(SettingsStore::instance().hasKey(key)) << key;

    // Loading another scene destroys the meter found above, so the reference to it must not be
    // used from here on. The singleton has to notice this and make a new one under the current
    // root.
    engine.loadScene(1);
    PowerupHandler& made = Singleton<PowerupHandler>::Instance();
    EXPECT_EQ(made.object().name(), "Controller");
    EXPECT_EQ(made.object().parent(), &engine.sceneRoot());

    engine.loadScene(2);
    EXPECT_EQ(Singleton<PowerupHandler>::Instance().object().name(), "Meter") << "the stale one is forgotten";
}

TEST(PowerupShuffle, LeavesOneElementAndDealsEachOrderOfThreeAboutEqually) {
    SettingsStore::instance().close();
    engine::Engine engine;
    std::size_t listSize = 1;
    // The builder captures listSize by reference and runs at each load, so changing the variable
    // is enough to give the next meter a longer list. The children are named by their index, which
    // makes the dealt order readable.
    engine.registerScene(2, [&](Object& root) {
        auto& meter = root.createChild("Meter").addComponent<PowerupHandler>();
        for (std::size_t i = 0; i < listSize; ++i)
            meter.powerups.push_back(root.createChild(std::to_string(i)).handle());
    });
    // Loads a fresh meter, runs one frame so that its start-up is done, and returns the order of
    // the names as text, which serves as the map key below.
    auto order = [&] {
        engine.loadScene(2);
        engine.runFrame(frame);
        return Singleton<PowerupHandler>::Instance().inspect()["powerups"].dump();
    };
    engine::Random::seed(1);
    EXPECT_EQ(order(), R"(["0"])");

    listSize = 3;
    std::map<std::string, int> seen;
    // 1200 deals over the 6 possible orders give 200 each on average, with a standard deviation of
    // about 13, so a tolerance of 45 is wide for a fair shuffle. The seeds are fixed, so the
    // counts are the same on each run.
    for (std::uint64_t seed = 1; seed <= 1200; ++seed) {
        engine::Random::seed(seed);
        ++seen[order()];
    }
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [dealt, times] : seen)
        EXPECT_NEAR(times, 200, 45) << dealt;
}

// --- automation ---

TEST_F(PowerupGame, TheAutomationInspectsTheMeterAndThePanels) {
    open();
    runToPlay();
    makeAvailable(freeDaubButton);
    runUntil([&] { return game().canPowerupClick; });
    tap(freeDaubButton);
    // The driver advances time through the callback it is given, here the test's own engine, so
    // the commands see the game that the taps have changed.
    engine::ScriptDriver driver(engine, {[this](double step) { engine.runFrame(step); }, {}}, frame);
    auto inspect = [&](const std::string& name) {
        bool failed = false;
        nlohmann::json answer = driver.execute("inspect " + name, failed);
        EXPECT_FALSE(failed) << answer.dump();
        return answer["state"];
    };
    const nlohmann::json handler = inspect("PowerupHandler");
    for (const char* field : {"current", "fillAmount", "CurrentPowerupCount"})
        EXPECT_TRUE(handler.contains(field)) << field;
    // The free daub was ready but has just been used, and the other two were not offered, so all
    // three are false.
    EXPECT_EQ(handler["available"],
              (nlohmann::json{{"extraBall", false}, {"freeDaub", false}, {"ballTimer", false}}));
    EXPECT_EQ(inspect("PanelHandler")["label"], "10");
    EXPECT_EQ(inspect("GameController")["starCount"], 1);
    for (const char* field : {"selected", "selectedNumbers", "shortTimer"})
        EXPECT_TRUE(inspect("GameController").contains(field)) << field;

    // Outlasts the 10 s of the free daub panel. It closes unused and play resumes, without which
    // the extra ball could not be pressed.
    runFor(11);
    makeAvailable(extraBallButton);
    runUntil([&] { return game().canPowerupClick; });
    tap(extraBallButton);
    const nlohmann::json pick = inspect("SelectNumberPanel");
    EXPECT_EQ(pick["count"], 0);
    EXPECT_EQ(pick["numbers"].size(), 4u);
    EXPECT_FLOAT_EQ(pick["current"].get<float>(), SelectNumberPanel::inst->current);
    tap(SelectNumberPanel::inst->cells[2]->object());
    EXPECT_EQ(inspect("SelectedNumberPanel")["numbers"], nlohmann::json(game().selectedNumbers));
}

} // namespace
