/*
 * Plays the app the way a player would, stepping frames by hand and pushing pointer events at
 * object centres, then reads the outcome from the scene tree, the settings store and the recorded
 * pulses, links, sounds and log lines. That store and those records are shared by the whole
 * process, so the main fixture resets them before each test, and a second fixture builds on it to
 * start with the tutorial already open. Tests load a scene, run it past its delays and tweens, and
 * only then tap, because a tap goes by position and lands on whatever is there at that moment. Two
 * tests, on the Back key and on a one-slide tutorial, do without the fixture and build their own
 * engine.
 */
#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/Random.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "screens/GameConfigs.h"
#include "screens/GameOverPanel.h"
#include "screens/HowToPlay.h"
#include "screens/MenuScript.h"
#include "screens/authoring/MenuScene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using engine::Object;
using engine::SettingsStore;

namespace {

// The fixture's runFor and tap step the engine by this fixed amount, so a time in seconds stands
// for a known number of frames: 0.5 s is 30.
constexpr double frame = 1.0 / 60;
// The colour expected on the dot of the slide being shown, with the others white. The fractions
// are 8-bit levels: 235/255 and 4/255.
const engine::Color currentDot{1, 0.92156863f, 0.015686275f, 1};
// The link expected when no host override is set. An accepted override replaces only the host; the
// path and the query stay as they are here.
constexpr const char* storePage = "https://store.example.com/store/apps/details?id=com.brinvaltor.bingo";

// There is one store for the whole process, so values written by one test would reach the next
// unless it is closed in between.
SettingsStore& store() {
    return SettingsStore::instance();
}

// The whole app with its real scenes, on an empty store, a seeded generator and a fresh record of
// haptic pulses, opened links and sounds.
class MenuTest : public ::testing::Test {
protected:
    // The engine member is already built when this body runs. The resets come before the scenes
    // are registered, so nothing an earlier test left in the shared services is there when a scene
    // starts.
    MenuTest() {
        store().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::Haptics::resetCount();
        // A tapped link is then only recorded, not launched, and the rate tests compare that
        // record.
        engine::LinkOpener::setLaunchEnabled(false);
        engine::LinkOpener::clearRecord();
        engine::AudioSystem::clearHistory();
        // A fixed seed gives the same random draws on each run, so a failure can be repeated.
        engine::Random::seed(11);
        // The mode is a static, so one picked in a test would still be set in the next. The
        // destructor puts it back too, for tests that do not use this fixture.
        MenuScript::myGameType = Gametype::SingleCardEasy;
        app::registerScenes(engine, app::Options{});
    }
    ~MenuTest() override { MenuScript::myGameType = Gametype::SingleCardEasy; }

    // Runs whole frames for `seconds` of game time.
    void runFor(double seconds) {
        // Rounds to the nearest frame instead of cutting off, because a quotient such as 2.9 /
        // (1/60) may come out just under 174 and lose a frame.
        const auto frames = std::lround(seconds / frame);
        for (long i = 0; i < frames; ++i)
            engine.runFrame(frame);
    }

    // Throws with the path in the message when nothing is found, which gtest reports as a failure
    // of the test, so callers can use the result without a null check. Hidden objects must be
    // found as well, as shown is asked about them.
    Object& at(std::string_view path) const {
        Object* found = engine.findObject(path);
        if (!found)
            throw std::runtime_error("no object " + std::string(path));
        return *found;
    }
    // False also when the object is active itself but a parent is hidden. A path that does not
    // exist throws, so a renamed object cannot pass for a hidden one.
    bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }

    // A tap at the object's centre, processed in one frame.
    void tap(std::string_view path) {
        // Read once, before the press, so press and release share a point even if the object would
        // move or scale in between. Both events are queued before the one frame that handles them,
        // and that frame also moves game time on by 1/60 s.
        const engine::Vec2 centre = at(path).worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }

    // Opens the menu scene and runs until its entrance is over.
    void openMenu() {
        // Scene 1 is the menu; 0 is the start-up scene and 2 the game. The entrance is over about
        // 1.1 s after loading, so the 1.2 s below leaves the buttons at full size for tapping.
        engine.loadScene(1);
        runFor(1.2);
    }

    // Looked up again on each call, so it finds the present panel after the menu scene has been
    // loaded anew.
    HowToPlay& tutorial() const { return *at("howToPlayObj").getComponent<HowToPlay>(); }

    // The member has the same name as the namespace. That works because a name before :: is looked
    // up only among namespaces and types, so engine::Haptics still means the namespace.
    engine::Engine engine;
};

// The Daily tile on a fresh install shows the tutorial first, as Play does: closed, it drops the
// daily deal (Play then deals its own game); through Done, the daily game opens.
TEST_F(MenuTest, TheDailyTileOnAFreshInstallShowsTheTutorialFirst) {
    auto throughTheTutorial = [&] {
        runFor(0.5);
        // The limit of 10 ends the loop if Next stops advancing, and the check on the Done button
        // then fails instead of the test hanging.
        for (int slide = 0; slide < 10 && tutorial().currentIndex < tutorial().maxIndex; ++slide) {
            tap("howToPlayObj/Body/nextButton");
            // Longer than the 0.5 s the strip takes to move, so each tap finds the panel at rest.
            runFor(0.6);
        }
        // An ASSERT inside a lambda leaves only the lambda. The test body goes on, and its own
        // check of the scene index stops it there.
        ASSERT_TRUE(shown("howToPlayObj/Body/doneButton"));
        tap("howToPlayObj/Body/doneButton");
        runFor(0.5);
    };
    store().setInt("RatePopup", 1); // the second visit's rate popup would cover the tutorial
    for (const bool closedFirst : {true, false}) {
        SCOPED_TRACE(closedFirst ? "closed, then Play" : "through Done");
        // The first pass ends with the key at 1, which would make the second pass skip the
        // tutorial.
        store().deleteKey("howtoplay");
        openMenu();
        tap("dailyGameTile");
        ASSERT_TRUE(shown("howToPlayObj"));
        EXPECT_EQ(engine.activeSceneIndex(), 1);
        if (closedFirst) {
            tap("howToPlayObj/Body/closeButton");
            EXPECT_FALSE(shown("howToPlayObj"));
            tap("playBtn");
            ASSERT_TRUE(shown("howToPlayObj"));
        }
        throughTheTutorial();
        ASSERT_EQ(engine.activeSceneIndex(), 2);
        ASSERT_TRUE(GameController::inst);
        // SingleCardEasy is the mode the fixture set, so seeing it proves that closing the
        // tutorial dropped the daily deal; SingleCardHard is what the daily tile asks for.
        EXPECT_EQ(GameController::inst->inspect()["gameType"],
                  closedFirst ? "SingleCardEasy" : "SingleCardHard");
        EXPECT_EQ(store().getInt("howtoplay"), 1);
    }
}

// One long run in which each stage builds on the store and scene left by the stage before, so
// checks that later steps depend on are ASSERTs and end the test at once.
TEST_F(MenuTest, FirstLaunchThroughTheTutorialIntoAGameAndBackToTheMenu) {
    engine.loadScene(0);
    // The start-up scene lasts 3 s. The check at 2.9 s and the one at 3.1 s bracket the change to
    // the menu from both sides.
    runFor(2.9);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    runFor(0.2);
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Info, "Load menu scene"));
    // The pointer is kept to compare with the object found after the game has been played and the
    // menu loaded again.
    Object* configs = engine.keptRoot().findChild("GameConfigs");
    ASSERT_NE(configs, nullptr);

    // The first menu start writes the defaults and counts the visit; no rate popup on an odd visit.
    for (const char* key : {"Sound", "Music", "Vibration"})
        EXPECT_EQ(store().getInt(key), 1) << key;
    // Presence is checked apart from the value, since the point is that the menu wrote the 0
    // itself.
    EXPECT_TRUE(store().hasKey("RatePopup"));
    EXPECT_EQ(store().getInt("RatePopup"), 0);
    EXPECT_EQ(store().getInt("SessionCount"), 1);
    EXPECT_FALSE(store().hasKey("howtoplay"));
    EXPECT_TRUE(shown("bgMusic"));
    // Goes well past the 1.8 s at which an even visit would bring the popup.
    runFor(2.5);
    EXPECT_FALSE(shown("ratePopup"));

    // Play opens the tutorial; closing it leaves "howtoplay" at 0, so Play opens it again.
    tap("playBtn");
    // Vibration has just been given its default of 1 and the count was reset by the fixture, so
    // this single pulse belongs to the Play tap.
    EXPECT_EQ(engine::Haptics::pulseCount(), 1);
    EXPECT_TRUE(shown("howToPlayObj"));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    ASSERT_TRUE(store().hasKey("howtoplay"));
    EXPECT_EQ(store().getInt("howtoplay"), 0);
    runFor(0.5);
    tap("howToPlayObj/Body/closeButton");
    EXPECT_FALSE(shown("howToPlayObj"));
    EXPECT_EQ(store().getInt("howtoplay"), 0);
    tap("playBtn");
    ASSERT_TRUE(shown("howToPlayObj"));

    // Next to the last slide, then Done: the tutorial is recorded as seen and the game opens.
    runFor(0.5);
    // The taps come about 0.1 s apart, well inside the 0.5 s strip move, so this also covers Next
    // being pressed while the strip is still sliding.
    while (tutorial().currentIndex < tutorial().maxIndex) {
        tap("howToPlayObj/Body/nextButton");
        runFor(0.1);
    }
    ASSERT_TRUE(shown("howToPlayObj/Body/doneButton"));
    tap("howToPlayObj/Body/doneButton");
    EXPECT_EQ(store().getInt("howtoplay"), 1);
    // No extra frames are run after the tap, so the change of scene has to be complete within the
    // tap's own frame.
    ASSERT_EQ(engine.activeSceneIndex(), 2);
    ASSERT_TRUE(GameController::inst);
    EXPECT_EQ(GameController::inst->inspect()["gameType"], "SingleCardEasy");

    // End the game from the pause page; the game-over panel's continue returns to the menu.
    runFor(6);
    tap("TopBar/PauseButton");
    tap("pausePanel/pausePage/EndNowBtn");
    runFor(0.4);
    // The first button only leads to a page asking for confirmation; the button on that page ends
    // the game.
    tap("pausePanel/endNowPage/EndNow_EndBtn");
    // The game over shows the score, then an interstitial advert over it; its close button comes
    // after a few seconds. The continue button, there a second after the score, waits under it.
    runFor(GameOverPanel::scoreFirstSeconds + 0.1);
    ASSERT_TRUE(shown("HouseAdverts/Interstitial"));
    runFor(3.2);
    tap("HouseAdverts/Interstitial/CloseButton");
    runFor(0.1);
    // This reads active flags only and would hold under the advert too. The tap that follows is
    // what shows the button can be reached.
    ASSERT_TRUE(shown("gameOverPanel/panelParent/submitBtn"));
    tap("gameOverPanel/panelParent/submitBtn");
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    // The controller belongs to the game scene, so its static handle must read as empty once the
    // menu has replaced that scene.
    EXPECT_FALSE(GameController::inst);

    // The second visit is counted and offers the rate popup 1.8 s later; the start-up object lives on.
    runFor(1.75);
    EXPECT_EQ(store().getInt("SessionCount"), 2);
    // At most 1.75 s plus the tap's frame, about 1.77 s, has passed in the menu, just short of 1.8
    // s. The next 0.1 s goes over it.
    EXPECT_FALSE(shown("ratePopup"));
    runFor(0.1);
    EXPECT_TRUE(shown("ratePopup"));
    // Comparing pointers shows that it is the same object, not a new one with the same name.
    EXPECT_EQ(engine.keptRoot().findChild("GameConfigs"), configs);
    // The popup has to be closed first, as it would otherwise take the tap meant for Play.
    tap("ratePopup/Dialog/MaybeLaterBtn");

    // Now Play goes straight to the game, behind the loading cover.
    tap("playBtn");
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    // Going into the game is not a visit; the count rises when the menu starts.
    EXPECT_EQ(store().getInt("SessionCount"), 2);
}

// What hangs under the kept root outlives a scene load, so running the start-up scene twice could
// leave two of each service there. The timing checks repeat those of a first launch, since the
// second run must take the same 3 s.
TEST_F(MenuTest, TheStartUpSceneLoadedAgainReachesTheMenuAsAtLaunchWithOneSetOfServices) {
    engine.loadScene(0);
    runFor(3.1);
    ASSERT_EQ(engine.activeSceneIndex(), 1);

    engine.loadScene(0);
    runFor(2.9);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    runFor(0.2);
    EXPECT_EQ(engine.activeSceneIndex(), 1);

    std::vector<engine::Component*> kept;
    engine.keptRoot().getComponentsInChildren(kept);
    std::map<std::string, int> counts;
    for (const engine::Component* component : kept)
        ++counts[std::string(component->typeName())];
    // The map yields 0 for a type that was not met, so a lost service fails here just as a doubled
    // one does.
    EXPECT_EQ(counts["GameConfigs"], 1);
    EXPECT_EQ(counts["AnalyticsManager"], 1);
    EXPECT_EQ(counts["RemoteConfigManager"], 1);
    EXPECT_EQ(counts["NotificationManager"], 1);
}

TEST_F(MenuTest, TheRatePopupComesOnEveryEvenVisitUntilThePlayerRated) {
    struct Case {
        // Empty means the key is not written at all, as on a new install.
        std::optional<int> sessionsBefore;
        int ratePopup;
        bool offered;
    };
    // The visit being made is the stored count plus one: 1 stored makes it visit 2, which is even
    // and offers the popup, while 2 stored makes it visit 3, which does not. With 3 stored, visit
    // 4 is even, but a RatePopup of 1 keeps the popup away.
    const std::vector<Case> cases{
        {std::nullopt, 0, false}, {1, 0, true}, {2, 0, false}, {5, 0, true}, {3, 1, false}};
    for (const Case& test : cases) {
        // Empties the store so that a count from the case before cannot leak in. The keys have to
        // be written before the menu starts, because it reads and updates them then.
        store().close();
        if (test.sessionsBefore)
            store().setInt("SessionCount", *test.sessionsBefore);
        store().setInt("RatePopup", test.ratePopup);
        engine.loadScene(1);
        runFor(1.75);
        // Checked at 1.75 s and again at 1.85 s, so a popup that comes too early fails as well as
        // one that does not come.
        EXPECT_FALSE(shown("ratePopup"));
        runFor(0.1);
        EXPECT_EQ(shown("ratePopup"), test.offered)
            << "after " << test.sessionsBefore.value_or(0) << " visits";
        EXPECT_EQ(store().getInt("SessionCount"), test.sessionsBefore.value_or(0) + 1);
    }
}

TEST_F(MenuTest, RateOpensTheStorePageAndThePopupNeverComesBack) {
    // With one visit stored, the load below makes visit 2, the first that offers the popup.
    store().setInt("SessionCount", 1);
    engine.loadScene(1);
    // Covers the 1.8 s wait and leaves half a second for the dialog to finish popping in.
    runFor(2.3);
    ASSERT_TRUE(shown("ratePopup"));
    // The dialog has popped in to its authored size.
    EXPECT_EQ(at("ratePopup/Dialog").localScale(), (engine::Vec3{1, 1, 1}));

    tap("ratePopup/Dialog/RateBtn");
    EXPECT_FALSE(shown("ratePopup"));
    EXPECT_EQ(store().getInt("RatePopup"), 1);
    // Comparing the whole list shows both the address and that it was opened exactly once.
    EXPECT_EQ(engine::LinkOpener::openedLinks(), std::vector<std::string>{storePage});

    // Visits 4 and 6 are even and would offer the popup if the player had not rated.
    for (int visit = 3; visit <= 6; ++visit) {
        engine.loadScene(1);
        runFor(2.5);
        EXPECT_FALSE(shown("ratePopup")) << "visit " << visit;
    }
    EXPECT_EQ(engine::LinkOpener::openedLinks().size(), 1u);
}

// Putting it off leaves RatePopup at 0, so only the visit count decides: visit 2 offers the popup,
// visit 3 is odd and passes without it, visit 4 offers it again.
TEST_F(MenuTest, MaybeLaterOffersThePopupAgainAtTheNextEvenVisit) {
    store().setInt("SessionCount", 1);
    engine.loadScene(1);
    runFor(2.3);
    tap("ratePopup/Dialog/MaybeLaterBtn");
    EXPECT_FALSE(shown("ratePopup"));
    EXPECT_EQ(store().getInt("RatePopup"), 0);
    EXPECT_TRUE(engine::LinkOpener::openedLinks().empty());

    engine.loadScene(1);
    runFor(2.5);
    EXPECT_FALSE(shown("ratePopup"));
    engine.loadScene(1);
    runFor(2.5);
    EXPECT_TRUE(shown("ratePopup"));
}

// An override must be a host name with an optional port and nothing more. Otherwise it is refused
// whole and the authored host is used; a trailing slash, for example, is not trimmed off. Ports
// are plain digits up to 65535, so 65536, a signed number and an empty port are all refused.
TEST_F(MenuTest, TheStoreHostIsAnAuthoredSettingTheDeploymentCanOverride) {
    struct Case {
        const char* environment; // none: unset
        const char* host;
    };
    const std::vector<Case> cases{
        {nullptr, "store.example.com"},
        {"", "store.example.com"},
        {"apps.example.org", "apps.example.org"},
        {"apps-2.example.org:8443", "apps-2.example.org:8443"},
        {"evil.example/phish?x=", "store.example.com"},
        {"user@apps.example.org", "store.example.com"},
        {"apps.example.org/", "store.example.com"},
        {"apps.example.org:", "store.example.com"},
        {"apps.example.org:65536", "store.example.com"},
        {"apps.example.org:+80", "store.example.com"},
        {":80", "store.example.com"},
        {"apps example.org", "store.example.com"},
        {"https://apps.example.org", "store.example.com"},
        {"player:hunter2@apps.example.org", "store.example.com"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.environment ? test.environment : "(unset)");
        // The last argument of setenv makes it replace the value left by the case before. Unset
        // and empty are separate cases that must both give the authored host.
        if (test.environment)
            setenv("BINGO_STORE_HOST", test.environment, 1);
        else
            unsetenv("BINGO_STORE_HOST");
        // Without this, a warning from an earlier case would be found again and counted for this
        // one.
        engine::Log::clearRecent();
        EXPECT_EQ(MenuStoreHost(), test.host);
        // Refused means that something was given and a different host came back. An empty value
        // counts as no override, so no warning is expected for it.
        const bool refused =
            test.environment && *test.environment && std::string(test.host) != test.environment;
        EXPECT_EQ(engine::Log::contains(engine::Log::Level::Warning, "BINGO_STORE_HOST"), refused);
        // A refused value may carry credentials: the log says it was refused, never what it was.
        if (refused) {
            for (const engine::Log::Line& line : engine::Log::recentLines())
                EXPECT_EQ(line.text.find(test.environment), std::string::npos) << line.text;
        }
    }

    setenv("BINGO_STORE_HOST", "apps.example.org", 1);
    store().setInt("SessionCount", 1);
    engine.loadScene(1);
    // Unset before a single frame has run, so the link can carry the override only if the host was
    // read while the scene was loading. It also keeps the variable from reaching later tests.
    unsetenv("BINGO_STORE_HOST");
    runFor(2.3);
    tap("ratePopup/Dialog/RateBtn");
    EXPECT_EQ(
        engine::LinkOpener::openedLinks(),
        std::vector<std::string>{"https://apps.example.org/store/apps/details?id=com.brinvaltor.bingo"});
}

TEST_F(MenuTest, TheEntranceGrowsTheTitleThePlayButtonAndTheStoreButtonInTurn) {
    engine.loadScene(1);
    auto scale = [this](const char* path) { return at(path).localScale(); };
    // The first frame starts the menu; the title grows at once, the buttons wait for their delays.
    engine.runFrame(frame);
    // After a single frame the title must be between nothing and full size, which shows that it
    // starts without a delay.
    EXPECT_GT(scale("titleName").x, 0);
    EXPECT_LT(scale("titleName").x, 1);
    EXPECT_EQ(scale("playBtn").x, 0);
    EXPECT_EQ(scale("bonusStoreButton").y, 0);
    // Each grows back to its authored scale in 0.35 s with ease-out-back.
    runFor(0.45);
    // About 0.47 s have passed: longer than the title's 0.35 s, but still inside the play button's
    // delay.
    EXPECT_EQ(scale("titleName"), (engine::Vec3{1, 1, 1}));
    EXPECT_EQ(scale("playBtn").x, 0);
    runFor(0.15);
    // At about 0.62 s the play button is on its way. Ease-out-back overshoots full size before it
    // settles, so a scale below 1 means it has only just begun.
    EXPECT_GT(scale("playBtn").x, 0);
    EXPECT_LT(scale("playBtn").x, 1);
    EXPECT_EQ(scale("bonusStoreButton").x, 0);
    // Takes the clock to about 1.12 s, by which time all three have settled.
    runFor(0.5);
    for (const char* path : {"titleName", "playBtn", "bonusStoreButton"})
        EXPECT_EQ(scale(path), (engine::Vec3{1, 1, 1})) << path;
}

// Once its entrance is over nothing on the menu moves, so a window may sleep until the next event
// (once the services' answers, posted from their threads, have been handed over).
TEST_F(MenuTest, TheSettledMenuNeedsNoFrames) {
    openMenu();
    // The store is empty, so this is a first visit with no rate popup still to come, and these 3 s
    // leave the menu nothing to wait for.
    runFor(3);
    bool idle = false;
    // The answers come from real threads, which stepping game time does not hurry, so the loop
    // sleeps in real time and gives them up to about a second.
    for (int frames = 0; frames < 100 && !idle; ++frames) {
        idle = engine.secondsUntilWork() > 0;
        if (!idle) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            engine.runFrame(frame);
        }
    }
    EXPECT_TRUE(idle);
}

TEST_F(MenuTest, TheMenuMusicStartsOnceAtLaunchAndOnceEachTimeItIsSwitchedOn) {
    const auto musicStarts = [] {
        const auto plays = engine::AudioSystem::history();
        // The history is held in a local, so begin and end belong to the same container.
        return std::count_if(plays.begin(), plays.end(),
                             [](const auto& play) { return play.clip == "bgMusic"; });
    };
    const auto musicPlaying = [this] {
        return at("bgMusic").getComponent<engine::AudioSource>()->isPlaying();
    };
    engine.loadScene(0);
    // Covers the 3 s start-up scene and half a second of menu, enough for a second, unwanted start
    // to show up in the count.
    runFor(3.5);
    ASSERT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(musicStarts(), 1);
    EXPECT_TRUE(musicPlaying());

    tap("BottomBar/MusicSwitch");
    EXPECT_FALSE(musicPlaying());
    tap("BottomBar/MusicSwitch");
    EXPECT_TRUE(musicPlaying());
    // One start at launch and one when switched back on; switching off adds none.
    EXPECT_EQ(musicStarts(), 2);
}

TEST_F(MenuTest, WithMusicOffTheMusicObjectIsHiddenFromTheFirstFrameAndTheSwitchBringsItBack) {
    store().setInt("Music", 0);
    engine.loadScene(1);
    // Checked before a frame has run, so the object must already be hidden by the load itself and
    // not by a later update.
    EXPECT_FALSE(shown("bgMusic"));
    engine.runFrame(frame);
    EXPECT_FALSE(shown("bgMusic"));
    // Writing the defaults on the first frame must leave alone a value the player has already
    // stored.
    EXPECT_EQ(store().getInt("Music"), 0);
    // The switch shows the stored state once the defaults are written.
    auto* icon = at("BottomBar/MusicSwitch/Icon").getComponent<engine::Image>();
    EXPECT_EQ(icon->sprite, render::SpriteLibrary::get("icon_music_off"));

    runFor(1);
    tap("BottomBar/MusicSwitch");
    EXPECT_EQ(store().getInt("Music"), 1);
    EXPECT_TRUE(shown("bgMusic"));
    EXPECT_EQ(icon->sprite, render::SpriteLibrary::get("icon_music_on"));
    tap("BottomBar/MusicSwitch");
    EXPECT_FALSE(shown("bgMusic"));
}

TEST_F(MenuTest, OnAFirstLaunchTheSwitchesShowTheDefaultsTheyWereGiven) {
    engine.loadScene(1);
    // The bar stays hidden until the first frame, when the defaults are written, so the icons are
    // first seen with those values.
    EXPECT_FALSE(shown("BottomBar"));
    engine.runFrame(frame);
    ASSERT_TRUE(shown("BottomBar"));
    const std::vector<std::pair<const char*, const char*>> icons{
        {"BottomBar/MusicSwitch/Icon", "icon_music_on"},
        {"BottomBar/SoundSwitch/Icon", "icon_sound_on"},
        {"BottomBar/VibrationSwitch/Icon", "icon_vibration_on"}};
    for (const auto& [path, sprite] : icons)
        EXPECT_EQ(at(path).getComponent<engine::Image>()->sprite, render::SpriteLibrary::get(sprite)) << path;
}

// Each case needs an engine of its own: a quit once asked for stays asked for.
TEST(MenuBackKey, QuitsTheMenuAtOnceEvenOverAPopup) {
    // There is no fixture here, so the store is emptied by hand before the menu reads it.
    SettingsStore::instance().close();
    for (bool tutorialOpen : {false, true}) {
        engine::Engine fresh;
        app::registerScenes(fresh, app::Options{});
        fresh.loadScene(1);
        fresh.runFrame(frame);
        // The panel is switched on directly, since the case is only about Back being pressed with
        // a panel on top.
        if (tutorialOpen)
            fresh.findObject("howToPlayObj")->setActive(true);
        // Makes sure that the request seen below comes from the Back event and was not there
        // before it.
        EXPECT_FALSE(fresh.quitRequested());
        fresh.pushInput({engine::InputEvent::Kind::Back, {}});
        fresh.runFrame(frame);
        EXPECT_TRUE(fresh.quitRequested()) << (tutorialOpen ? "with the tutorial open" : "on the menu");
    }
}

TEST_F(MenuTest, ThePickerMarksTheCurrentModeAndPlayStartsTheChosenOne) {
    // Set before the menu loads and different from the fixture's mode, so the first mark shows
    // that the picker reads the static and not a fixed first tile.
    MenuScript::myGameType = Gametype::SingleCardHard;
    // Marks the tutorial as seen, so that Play goes straight to the game.
    store().setInt("howtoplay", 1);
    openMenu();
    const std::vector<const char*> tiles{"SingleCardEasy", "SingleCardHard", "DualCardEasy", "DualCardHard"};
    // Returns the index of each tile that looks selected, so two marks or none fail the comparison
    // just as a wrong one does. It also checks that the sprite and the Selected child of each tile
    // agree.
    auto marked = [&] {
        std::vector<int> result;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            Object& tile = at(std::string("ModePicker/") + tiles[i]);
            const bool selectedLook = tile.getComponent<engine::Image>()->sprite ==
                                      render::SpriteLibrary::get("menu_tile_selected");
            EXPECT_EQ(selectedLook, tile.findChild("Selected")->activeSelf()) << tiles[i];
            if (selectedLook)
                result.push_back(static_cast<int>(i));
        }
        return result;
    };
    EXPECT_EQ(marked(), std::vector<int>{1});

    tap("ModePicker/DualCardHard");
    EXPECT_EQ(MenuScript::myGameType, Gametype::DualCardHard);
    EXPECT_EQ(marked(), std::vector<int>{3});

    tap("playBtn");
    ASSERT_EQ(engine.activeSceneIndex(), 2);
    runFor(0.2);
    ASSERT_TRUE(GameController::inst);
    EXPECT_EQ(GameController::inst->inspect()["gameType"], "DualCardHard");
}

TEST_F(MenuTest, TheStoreAndTheDailyRewardsOpenFromTheMenuAndClose) {
    openMenu();
    tap("bonusStoreButton");
    runFor(1);
    EXPECT_TRUE(shown("BonusStorePage"));
    EXPECT_EQ(engine.time().timeScale, 0) << "the store stops game time while it is shown";
    tap("BonusStorePage/Body/CloseButton");
    runFor(1);
    EXPECT_FALSE(shown("BonusStorePage"));
    // Closing has to restore the time scale, or game time would stay stopped on the menu.
    EXPECT_EQ(engine.time().timeScale, 1);

    tap("dailyRewardsButton");
    runFor(1);
    EXPECT_TRUE(shown("dailyRewardsPanel"));
    tap("dailyRewardsPanel/Body/CloseButton");
    runFor(1);
    EXPECT_FALSE(shown("dailyRewardsPanel"));
}

// --- the tutorial on the real menu ---

class TutorialTest : public MenuTest {
protected:
    // The base fixture has emptied the store, so this Play tap opens the tutorial and not the
    // game. The clip is swapped for one with a known name, and the pulse and sounds of the tap are
    // then cleared so that tests count from zero.
    TutorialTest() {
        clicks_ = std::make_shared<engine::AudioClip>(engine::AudioClip{"click", "click.wav", 0.1});
        openMenu();
        tap("playBtn");
        tutorial().btnSoundClip = clicks_;
        runFor(0.5);
        engine::Haptics::resetCount();
        engine::AudioSystem::clearHistory();
    }

    // Counts only one-shot plays of the clip given in the constructor, so the music and other
    // sounds do not disturb the number.
    int clickCount() const {
        int count = 0;
        for (const auto& play : engine::AudioSystem::history())
            if (play.clip == "click" && play.oneShot)
                ++count;
        return count;
    }

    float stripX() const { return tutorial().content->localPosition().x; }

    bool isCurrentDot(std::size_t dot) const { return tutorial().dotsList.at(dot)->color == currentDot; }

    engine::AudioClipRef clicks_;
};

// NextSlide is called with no frames in between, so the index, buttons and dots must change within
// the call and not when the strip arrives.
TEST_F(TutorialTest, TheButtonsAndDotsFollowTheSlide) {
    HowToPlay& panel = tutorial();
    ASSERT_GE(panel.maxIndex, 4);
    // maxIndex is the index of the last slide, so one dot for each slide makes one more than that.
    EXPECT_EQ(panel.maxIndex + 1, static_cast<int>(panel.dotsList.size()));
    for (int slide = 0; slide <= panel.maxIndex; ++slide) {
        EXPECT_EQ(panel.currentIndex, slide);
        EXPECT_EQ(panel.prevButton->interactable, slide > 0) << slide;
        EXPECT_EQ(panel.nextButton->interactable, slide < panel.maxIndex) << slide;
        EXPECT_EQ(panel.doneButton->object().activeSelf(), slide == panel.maxIndex) << slide;
        for (std::size_t dot = 0; dot < panel.dotsList.size(); ++dot)
            EXPECT_EQ(panel.dotsList[dot]->color,
                      static_cast<int>(dot) == slide ? currentDot : engine::Color::white())
                << "dot " << dot << " on slide " << slide;
        if (slide < panel.maxIndex)
            panel.NextSlide();
    }
}

TEST_F(TutorialTest, NextSlidesTheStripWithEaseOutQuadAndRecolorsTheDotsAtOnce) {
    HowToPlay& panel = tutorial();
    const float from = stripX();
    const auto to = static_cast<float>(panel.contentPos[1]);
    tap("howToPlayObj/Body/nextButton");
    EXPECT_TRUE(isCurrentDot(1));
    EXPECT_FALSE(isCurrentDot(0));
    // One frame of the 0.5 s move has run in the tap's frame.
    runFor(0.25 - frame);
    // Half of the 0.5 s has passed. Ease-out-quad gives 1 - 0.5 × 0.5 = 0.75 there, so the strip
    // should be three quarters of the way, where a linear move would be only halfway.
    EXPECT_NEAR(stripX(), from + (to - from) * tween::easeOutQuad(0.5f), 1.0f);
    runFor(0.25);
    EXPECT_FLOAT_EQ(stripX(), to);
    EXPECT_EQ(clickCount(), 1);
}

TEST_F(TutorialTest, EveryControlPulsesWhenVibrationIsOnButOnlyAMovePlaysTheSound) {
    struct Case {
        int vibration;
        int sound;
    };
    for (const Case& test : {Case{1, 1}, Case{0, 0}}) {
        // The settings change while the panel is open, so Vibration has to be read at each press
        // and not once when the panel starts.
        store().setInt("Vibration", test.vibration);
        store().setInt("Sound", test.sound);
        engine::Haptics::resetCount();
        engine::AudioSystem::clearHistory();
        HowToPlay& panel = tutorial();
        panel.PreviousSlide(); // on the first slide: no move
        EXPECT_EQ(clickCount(), 0);
        panel.NextSlide();
        // Brings the panel back to the first slide, so the second case starts where the first one
        // did.
        panel.PreviousSlide();
        // The button sound plays whatever "Sound" says.
        EXPECT_EQ(clickCount(), 2);
        // Three presses give three pulses with vibration on and none with it off, although only
        // two of them moved the strip.
        EXPECT_EQ(engine::Haptics::pulseCount(), 3 * test.vibration);
    }
}

TEST_F(TutorialTest, ClosedMidSlideItOpensAgainOnTheFirstSlideAndStaysThere) {
    tap("howToPlayObj/Body/nextButton");
    // Only a fifth of the 0.5 s move has run when the panel is closed. A move left running would
    // carry the strip on to the second slide after reopening.
    runFor(0.1);
    tap("howToPlayObj/Body/closeButton");
    EXPECT_EQ(clickCount(), 2);
    EXPECT_FALSE(shown("howToPlayObj"));
    tap("playBtn");
    // Longer than a whole move, so a leftover one would have ended on the wrong slide by the time
    // of the checks.
    runFor(1);
    EXPECT_EQ(tutorial().currentIndex, 0);
    EXPECT_FLOAT_EQ(stripX(), static_cast<float>(tutorial().contentPos[0]));
    EXPECT_FALSE(tutorial().prevButton->interactable);
}

TEST_F(TutorialTest, OnceSeenDoneOnlyClosesItBackOnTheFirstSlide) {
    // Written after the panel was opened as unseen, so Done must look at the key when it is
    // pressed.
    store().setInt("howtoplay", 1);
    HowToPlay& panel = tutorial();
    while (panel.currentIndex < panel.maxIndex)
        panel.NextSlide();
    runFor(1);
    tap("howToPlayObj/Body/doneButton");
    EXPECT_FALSE(shown("howToPlayObj"));
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // Neither the game scene nor its loading cover may appear, since Done is here only a way to
    // close the panel.
    EXPECT_FALSE(shown("loadingPage"));
    EXPECT_EQ(panel.currentIndex, 0);
    EXPECT_FLOAT_EQ(stripX(), static_cast<float>(panel.contentPos[0]));
    EXPECT_EQ(store().getInt("howtoplay"), 1);
    // The menu's how-to-play button opens it again.
    tap("BottomBar/HowToPlayBtn");
    EXPECT_TRUE(shown("howToPlayObj"));
}

// A hand-built panel with a single slide: Done at once, neither arrow pressable.
TEST(SingleSlideTutorial, ShowsDoneAtOnceWithBothArrowsSwitchedOff) {
    SettingsStore::instance().close();
    engine::Engine engine;
    Object& panel = engine.sceneRoot().createChild("Tutorial");
    // Kept inactive while the fields are filled in, so that the panel starts with its strip,
    // position and buttons in place.
    panel.setActive(false);
    auto& tutorial = panel.addComponent<HowToPlay>();
    Object& strip = panel.createChild("Strip");
    strip.createChild("OnlySlide");
    tutorial.content = strip.handle();
    tutorial.contentPos = {-400};
    auto buttonOn = [&panel](const char* name) {
        return engine::ref(&panel.createChild(name).addComponent<engine::Button>());
    };
    tutorial.nextButton = buttonOn("Next");
    tutorial.prevButton = buttonOn("Previous");
    tutorial.doneButton = buttonOn("Done");
    // Hidden by hand, so finding it active later proves that the panel itself showed it.
    tutorial.doneButton->object().setActive(false);

    panel.setActive(true);
    // The fallback of -1 tells a written 0 from a missing key. No frame has run yet, so showing
    // the panel is what writes it.
    EXPECT_EQ(SettingsStore::instance().getInt("howtoplay", -1), 0);
    engine.runFrame(frame);
    EXPECT_EQ(tutorial.maxIndex, 0);
    EXPECT_TRUE(tutorial.doneButton->object().activeSelf());
    EXPECT_FALSE(tutorial.nextButton->interactable);
    EXPECT_FALSE(tutorial.prevButton->interactable);
}

} // namespace
