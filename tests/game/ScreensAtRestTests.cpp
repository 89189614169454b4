// Every screen of the app comes to rest: once what it opened with has played, nothing moves, so
// that a window showing it sleeps until the player does something (no update needing frames, no
// tween, no task waiting a frame). The game-over confetti sways for a few seconds and then lies
// still.

#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/Random.h"
#include "rules/Gametype.h"
#include "screens/MenuScript.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using engine::Object;
using engine::Vec2;

namespace {

constexpr double frame = 1.0 / 60;

// The whole app with its real scenes on an empty store.
class ScreensAtRest : public ::testing::Test {
protected:
    ScreensAtRest() {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::LinkOpener::setLaunchEnabled(false);
        engine::Random::seed(5);
        // Every second menu visit would offer the rate popup over the screen.
        engine::SettingsStore::instance().setInt("RatePopup", 1);
        app::registerScenes(engine, app::Options{});
    }
    ~ScreensAtRest() override {
        MenuScript::myGameType = Gametype::SingleCardEasy;
        GameServices::Reset();
    }

    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += frame)
            engine.runFrame(frame);
    }
    Object& at(std::string_view path) const {
        Object* found = engine.findObject(path);
        if (!found)
            throw std::runtime_error("no object " + std::string(path));
        return *found;
    }
    void tap(std::string_view path) {
        engine.settleLayout();
        const Vec2 centre = at(path).worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }
    // Plays a game on the clock until the game-over panel opens.
    // A game left to run out; `points` are added to its score before the end.
    void playToGameOver(int points = 0) {
        engine.loadScene(2);
        runFor(135);
        if (points > 0 && GameController::inst)
            GameController::inst->UpdateScore(points);
        tap("watchVideoPopup/Body/noThanksButton");
        runFor(0.5);
        ASSERT_TRUE(at("gameOverPanel").activeInHierarchy());
    }

    engine::Engine engine;
};

TEST_F(ScreensAtRest, EveryPageComesToRestOnceItHasOpened) {
    struct Case {
        const char* name;
        std::vector<std::string> taps; // from the menu
    };
    const std::vector<Case> menuPages{{"menu", {}},
                                      {"statistics", {"statisticsButton"}},
                                      {"options", {"BottomBar/OptionsBtn"}},
                                      {"background store", {"bonusStoreButton"}},
                                      {"daily rewards", {"dailyRewardsButton"}},
                                      {"tutorial", {"BottomBar/HowToPlayBtn"}},
                                      {"privacy", {"PromoSlot/Promotion/PrivacyBtn"}},
                                      {"game code entry", {"enterCodeButton"}}};
    for (const Case& page : menuPages) {
        SCOPED_TRACE(page.name);
        engine.loadScene(1);
        runFor(2);
        for (const std::string& path : page.taps) {
            tap(path);
            runFor(2);
        }
        EXPECT_THAT(engine.workThatNeedsFrames(), testing::IsEmpty());
    }

    struct GameCase {
        const char* name;
        double playSeconds;
        std::vector<std::string> taps;
    };
    // The ball clock's ring runs on under the pause page until it is empty (up to 3 s). The clock
    // runs out 124 s after the screen opened.
    const std::vector<GameCase> gamePages{{"pause page", 8, {"TopBar/PauseButton"}},
                                          {"background store over the game", 8, {"ThemeButton"}},
                                          {"extra-time offer", 126, {}}};
    for (const GameCase& page : gamePages) {
        SCOPED_TRACE(page.name);
        engine.loadScene(2);
        runFor(page.playSeconds);
        if (!page.taps.empty()) {
            EXPECT_THAT(engine.workThatNeedsFrames(), testing::Not(testing::IsEmpty())) << "play moves";
        }
        for (const std::string& path : page.taps)
            tap(path);
        runFor(4);
        EXPECT_THAT(engine.workThatNeedsFrames(), testing::IsEmpty());
    }
}

TEST_F(ScreensAtRest, TheGameOverConfettiSwaysForAFewSecondsAndThenLiesStill) {
    playToGameOver(300); // confetti comes only for a game that scored
    Object& confetti = at("gameOverPanel/confettiParticles_0");
    runFor(1.5);
    ASSERT_TRUE(confetti.activeInHierarchy());
    const float restX = 0;
    runFor(0.5);
    EXPECT_NE(confetti.anchoredPosition().x, restX) << "it sways";

    runFor(3);
    EXPECT_THAT(engine.workThatNeedsFrames(), testing::IsEmpty())
        << "the panel is at rest 5 s after it opened";
    EXPECT_EQ(confetti.anchoredPosition().x, restX);
    EXPECT_TRUE(confetti.activeInHierarchy()) << "and the confetti stays, still";
}

} // namespace
