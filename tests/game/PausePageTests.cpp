/*
 * Drives the pause panel through GameController and the PausePage button handlers, without the
 * authored screen. The fixture builds a small scene by hand, wires the handles that the controller
 * and the page need, and puts the game into play. PauseGame shows the panel and pops the pause
 * dialog in; the handlers then resume, ask for confirmation, end the game or go back. Handlers act
 * at once, while pops need frames, so tests check states directly after a call and scales after
 * running some time.
 */
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/tween/Tween.h"
#include "screens/PausePage.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::SettingsStore;

namespace {

constexpr double frame = 1.0 / 60;

// A game in play (ball calling and the clock running) with a pause panel holding its two dialogs,
// a game-over panel, one firefly effect and a clock.
class PausePageTest : public ::testing::Test {
protected:
    PausePageTest() {
        SettingsStore::instance().close();
        GameServices::Reset();
        engine::Haptics::resetCount();

        Object& root = engine.sceneRoot();
        game = &root.createChild("Game").addComponent<GameController>();
        clock = &root.createChild("Clock").addComponent<Timer>();
        Object& firefly = root.createChild("Firefly");
        game->fireFliesEff.push_back(firefly.handle());
        Object& over = root.createChild("GameOver");
        // Starts hidden so that the end of the game can be seen by this panel appearing.
        over.setActive(false);
        game->gameOverPanel = over.handle();

        panel = &root.createChild("PausePanel");
        // Hidden before the page is added and wired, so that the page first shows when the game
        // pauses, with both dialogs known to it.
        panel->setActive(false);
        page = &panel->addComponent<PausePage>();
        dialog = &panel->createChild("PauseDialog");
        // Set before the panel first shows, because the pops are expected to end at this scale.
        dialog->setLocalScale(authoredScale);
        confirm = &panel->createChild("EndNowDialog");
        confirm->setLocalScale(authoredScale);
        page->pausePage = dialog->handle();
        page->endNowPage = confirm->handle();
        game->pausePanel = panel->handle();

        engine.runFrame(frame); // the clock's start-up
        // Set after the frame above, so that the clock's start-up cannot overwrite them. No frame
        // runs before a test pauses, so 75.5 and 1.25 are exactly the values a resume has to find
        // again.
        game->startNumber = true;
        clock->startTimer = true;
        clock->totalTime = 75.5f;
        game->timer = 1.25f;
    }

    ~PausePageTest() override { SettingsStore::instance().close(); }

    // The small margin keeps rounding in the running sum from adding a frame: 0.4 s gives 24
    // frames, not 25.
    void runFor(double seconds) {
        for (double run = 0; run < seconds - 1e-9; run += frame)
            engine.runFrame(frame);
    }

    bool playing() const { return game->startNumber && clock->startTimer; }

    // Deliberately not 1, so that a pop ending at a fixed full size would fail.
    const engine::Vec3 authoredScale{0.9f, 0.9f, 1};

    engine::Engine engine;
    // The pointers below refer to objects in the engine's scene and are valid as long as it is.
    GameController* game = nullptr;
    Timer* clock = nullptr;
    Object* panel = nullptr;
    PausePage* page = nullptr;
    Object* dialog = nullptr;
    Object* confirm = nullptr;
};

TEST_F(PausePageTest, PausingPopsThePauseDialogInAndHidesTheConfirmation) {
    // Shown beforehand, so that the check below proves that pausing hides it.
    confirm->setActive(true);
    game->PauseGame();
    ASSERT_TRUE(panel->activeInHierarchy());
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_FALSE(confirm->activeSelf());
    // No frame has run since the pause, so this is the size from which the pop starts.
    EXPECT_EQ(dialog->localScale().x, 0);
    EXPECT_EQ(dialog->localScale().y, 0);
    runFor(0.4);
    EXPECT_EQ(dialog->localScale(), authoredScale);
}

TEST_F(PausePageTest, ResumeRestartsPlayWhereItStoppedAndHidesThePanel) {
    game->PauseGame();
    // Two seconds in which neither the clock nor the ball timer may move. No frame runs after the
    // resume, so both must still hold their starting values.
    runFor(2);
    page->ResumeBtnClicked();
    EXPECT_TRUE(playing());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(game->fireFliesEff[0]->activeSelf());
    EXPECT_FLOAT_EQ(clock->totalTime, 75.5f);
    EXPECT_FLOAT_EQ(game->timer, 1.25f);
}

TEST_F(PausePageTest, EndNowThenEndEndsTheGameAndLeavesThePanelWithBothDialogsHidden) {
    game->PauseGame();
    page->EndNowBtnClicked();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(confirm->activeSelf());
    EXPECT_EQ(confirm->localScale().x, 0);
    runFor(0.4);
    EXPECT_EQ(confirm->localScale(), authoredScale);

    page->EndNow_EndBtnClicked();
    EXPECT_TRUE(game->gameOverPanel->activeInHierarchy());
    EXPECT_FALSE(game->startNumber);
    EXPECT_FALSE(clock->startTimer);
    // The panel itself stays active; only its two dialogs are hidden.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_FALSE(confirm->activeSelf());
}

TEST_F(PausePageTest, EndNowThenResumeBringsThePauseDialogBackAtOnceAndStaysPaused) {
    game->PauseGame();
    runFor(0.4);
    page->EndNowBtnClicked();
    runFor(0.4);
    page->EndNow_ResumeBtnClicked();
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_FALSE(confirm->activeSelf());
    // Checked without a frame in between: the dialog returns at full size, with no second pop
    // running.
    EXPECT_EQ(dialog->localScale(), authoredScale);
    EXPECT_FALSE(tween::isTweening(*dialog));
    runFor(1);
    EXPECT_FALSE(playing());
    EXPECT_FLOAT_EQ(clock->totalTime, 75.5f);
}

// Pausing again while the last pop still runs must not leave the dialog shrunken.
TEST_F(PausePageTest, APauseDuringThePopStillEndsAtTheAuthoredScale) {
    // The second pause comes 0.1 s into the first pop, when the dialog is still small. Taking that
    // size as the new target would leave it small for good.
    game->PauseGame();
    runFor(0.1);
    page->ResumeBtnClicked();
    game->PauseGame();
    runFor(0.5);
    EXPECT_EQ(dialog->localScale(), authoredScale);
}

TEST_F(PausePageTest, EveryButtonPulsesOnlyWithVibrationOn) {
    struct Case {
        const char* name;
        void (*click)(PausePage&);
    };
    // The handlers run one after another on the same page without a pause before them, so the
    // pulse cannot depend on the state of the game. Lambdas without captures convert to the plain
    // function pointer in Case.
    const Case cases[] = {{"Resume", [](PausePage& pause) { pause.ResumeBtnClicked(); }},
                          {"End now", [](PausePage& pause) { pause.EndNowBtnClicked(); }},
                          {"End now / End", [](PausePage& pause) { pause.EndNow_EndBtnClicked(); }},
                          {"End now / Resume", [](PausePage& pause) { pause.EndNow_ResumeBtnClicked(); }}};
    for (const Case& c : cases)
        for (int vibration : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (vibration == 1 ? ", vibration on" : ", vibration off"));
            // The setting, 1 or 0, is also the number of pulses expected from one click.
            SettingsStore::instance().setInt("Vibration", vibration);
            const int before = engine::Haptics::pulseCount();
            c.click(*page);
            EXPECT_EQ(engine::Haptics::pulseCount() - before, vibration);
        }
}

} // namespace
