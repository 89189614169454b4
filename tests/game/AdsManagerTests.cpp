/*
 * Drives the ads manager and the app-open controller through whole game situations, with a house
 * advert provider standing behind the advertising interface. AdsWorld resets the shared state,
 * installs the provider and builds the components. The tests then start the SDK, usually load the
 * game scene, and advance the engine in fixed steps while sending taps, back presses and app
 * events. Results are read from the log, the object tree and the game's singletons, so the text of
 * log lines and the paths of objects are part of what is checked. The unit settings must be in
 * place before initialisation, because that is when the first loads begin.
 */
#include "ads/AdsManager.h"
#include "ads/AppOpenAdController.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/Timer.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SdlBackend.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Network.h"
#include "platform/system/Random.h"
#include "powerups/PowerupAvailability.h"
#include "progression/BonusStorePage.h"
#include "screens/GameOverPanel.h"
#include "screens/authoring/BonusStoreAuthoring.h"
#include "screens/authoring/GameScene.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/Screenshots.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using engine::Log;
using engine::Object;

namespace {

// The step that runFor, tap and pressBack advance by. Waits in the tests are sums of such steps,
// so a tap or a back press itself costs about 0.017 s of time.
constexpr double frame = 1.0 / 60;

// The ads manager and the app-open controller on a kept object, as the start-up scene has them,
// over a fresh house provider whose four units load in half a second; the real game scene is
// registered as scene 2. `configure` adjusts the units before anything loads.
class AdsWorld {
public:
    explicit AdsWorld(const std::function<void(engine::HouseAdProvider&)>& configure = {}) {
        // The settings store, services, log, volume and random generator are shared by the whole
        // process. Resetting them here keeps one world's leftovers out of the next, which matters
        // inside a single test too, as some build a new world for each case of a loop.
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        Log::clearRecent();
        engine::AudioSystem::setMasterVolume(1);
        engine::Random::seed(5);
        for (const char* unit : {"banner", "interstitial", "rewarded", "app-open"}) {
            engine::HouseAdUnitSettings settings;
            settings.loadDelaySeconds = 0.5;
            provider->setUnitSettings(unit, settings);
        }
        // Runs after the defaults are set, so a test names just the unit it wants to differ, and
        // before the provider is installed.
        if (configure)
            configure(*provider);
        engine::Advertising::useProvider(provider);

        // Tests load scene 2 after initialising and go on using the ads and appOpen pointers, so
        // both components have to sit under the kept root and outlive the scene change.
        Object& configs = engine.keptRoot().createChild("GameConfigs");
        ads = &configs.addComponent<AdsManager>();
        ads->bannerAdUnitId = "banner";
        ads->interstitialAdUnitId = "interstitial";
        ads->rewardedAdUnitId = "rewarded";
        appOpen = &configs.addComponent<AppOpenAdController>();
        appOpen->AD_UNIT_ID = "app-open";
        engine.registerScene(2, buildGameScene);
    }
    // The body runs while the engine and provider members still exist, so the provider is
    // uninstalled before either is destroyed. The volume is put back because a test may end with
    // an interstitial still open and the sound at 0.
    ~AdsWorld() {
        engine::Advertising::useProvider(nullptr);
        GameServices::Reset();
        engine::AudioSystem::setMasterVolume(1);
    }
    // A copy would hold pointers to components that belong to the other world's engine.
    AdsWorld(const AdsWorld&) = delete;
    AdsWorld& operator=(const AdsWorld&) = delete;

    void runFor(double seconds) {
        // Runs whole frames, rounding up: 0.05 s gives 3 frames and 1 s gives 60. The small
        // tolerance absorbs the error of adding 1/60 repeatedly; without it a sum that lands a
        // hair under the target would cost one frame more.
        for (double ran = 0; ran < seconds - 1e-9; ran += frame)
            engine.runFrame(frame);
    }
    bool runUntil(const std::function<bool()>& done, double limitSeconds) {
        return testsupport::runGameTimeUntil(engine, done, limitSeconds);
    }
    // The one second run here outlasts the fixture's half-second load delay, so the adverts
    // requested by initialisation are ready when this returns, unless a test has changed their
    // settings.
    void initialise() {
        ads->InitializeAds();
        runFor(1);
    }
    Object* find(std::string_view path) { return engine.findObject(path); }
    // A missing object and an inactive one, or one under an inactive parent, all count as not
    // shown. A negative check therefore passes for a path that does not exist, so keep the paths
    // in step with the scene.
    bool shown(std::string_view path) {
        Object* object = find(path);
        return object && object->activeInHierarchy();
    }
    // Sends real pointer input at the middle of the object instead of calling its handler, so the
    // press takes the same route as a player's. The assertion leaves just this helper: the test is
    // marked failed but carries on.
    void tap(std::string_view path) {
        Object* object = find(path);
        ASSERT_NE(object, nullptr) << path;
        const engine::Vec2 centre = object->worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }
    // Leaves the app and comes back to it, and lets the events that follow arrive.
    void returnFromBackground() {
        // Both events are queued before a frame runs, so no game time passes between leaving and
        // returning. Tests that need time in the background push the two events themselves.
        engine.pushInput({engine::InputEvent::Kind::AppBackground});
        engine.pushInput({engine::InputEvent::Kind::AppForeground});
        runFor(0.05);
    }

    // How often this exact line was logged at this level.
    static int count(Log::Level level, std::string_view line) {
        // Counts since the last clearRecent, which the constructor also calls. A test that clears
        // the log midway must not expect its earlier lines in the total.
        const auto lines = Log::recentLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Log::Line& logged) {
            return logged.level == level && logged.text == line;
        }));
    }
    static bool logged(Log::Level level, std::string_view line) { return count(level, line) > 0; }
    void pressBack() {
        engine.pushInput({engine::InputEvent::Kind::Back, {}});
        engine.runFrame(frame);
    }
    // Opens the game screen and plays until the first ball's clock runs.
    void playAGame() {
        // The controller pointer is tested before its flag because it may not be set yet when the
        // condition is first asked. The scene's own start-up has to run its course, for which ten
        // seconds are allowed.
        engine.loadScene(2);
        ASSERT_TRUE(
            runUntil([] { return GameController::inst && GameController::inst->ballTimerStart; }, 10));
    }
    // What stands still while the game is stopped.
    struct PlayState {
        float clockLeft;
        int balls;
        float ballClock;
        // The comparison is exact, floats included, so even one frame's tick of either clock makes
        // two states differ. That is wanted here, since the tests use it to prove that nothing
        // moved.
        bool operator==(const PlayState&) const = default;
    };
    // Reads through the game's singletons without checking them, so the game scene must be loaded
    // and running first.
    static PlayState playState() {
        return {Timer::instance->totalTime, static_cast<int>(GameController::inst->newValues.size()),
                GameController::inst->timer};
    }
    // The kept lines that start with one of `prefixes`, in order.
    static std::vector<std::string> linesStartingWith(const std::vector<std::string>& prefixes) {
        std::vector<std::string> found;
        for (const auto& line : Log::recentLines())
            for (const auto& prefix : prefixes)
                if (line.text.starts_with(prefix)) {
                    found.push_back(line.text);
                    // Stops at the first matching prefix so that a line fitting two of them is
                    // listed once. The result follows the order of the log, not that of the
                    // prefixes.
                    break;
                }
        return found;
    }

    // Declared first, so it is built before the provider and destroyed after it. The two component
    // pointers below are not owned here; they are valid for as long as the engine keeps their
    // object.
    engine::Engine engine;
    std::shared_ptr<engine::HouseAdProvider> provider = std::make_shared<engine::HouseAdProvider>();
    AdsManager* ads = nullptr;
    AppOpenAdController* appOpen = nullptr;
};

constexpr auto Info = Log::Level::Info;
constexpr auto Warning = Log::Level::Warning;
constexpr auto Error = Log::Level::Error;

} // namespace

TEST(AdsManager, InitialisationShowsTheBannerAndLoadsTheRewardedAndAppOpenAdvertsOnce) {
    AdsWorld world;
    int rewards = 0;
    // Before initialisation nothing is ready and nothing shows.
    world.ads->ShowRewardedAd([&] { ++rewards; });
    // These calls are made with no advert loaded and no banner created. They have to report the
    // fact or do nothing, and must not start anything that turns up after initialisation.
    world.ads->ShowInterstitialAd();
    world.ads->ShowBanner();
    world.ads->HideBanner();
    world.returnFromBackground();
    EXPECT_TRUE(AdsWorld::logged(Warning, "Rewarded ad is not ready."));
    EXPECT_TRUE(AdsWorld::logged(Error, "Interstitial ad is not ready yet."));
    EXPECT_FALSE(AdsWorld::logged(Error, "App is in foreground"))
        << "app states are heard from initialisation on";
    EXPECT_EQ(world.find("HouseAdverts/Banner"), nullptr);

    world.initialise();
    // The prefix "Loading the" would also catch the interstitial's loading line. Its absence from
    // the expected list shows that initialisation does not request an interstitial.
    EXPECT_EQ(AdsWorld::linesStartingWith({"Advertising SDK initialised.", "Loading the"}),
              (std::vector<std::string>{"Advertising SDK initialised.", "Loading the rewarded ad."}));
    // Comparing the whole list checks the order as well as the content, and that the banner loaded
    // and was counted a single time.
    EXPECT_EQ(AdsWorld::linesStartingWith({"Banner view"}),
              (std::vector<std::string>{"Banner view loaded an ad with response : {ResponseId: house-1, "
                                        "Adapter: HouseAdProvider, AdUnit: banner}",
                                        "Banner view recorded an impression.", "Banner view paid 0 USD."}));
    EXPECT_TRUE(AdsWorld::logged(Info, "Rewarded ad loaded with response : {ResponseId: house-2, Adapter: "
                                       "HouseAdProvider, AdUnit: rewarded}"));
    EXPECT_TRUE(AdsWorld::logged(Info, "App open ad loaded"));
    EXPECT_TRUE(world.shown("HouseAdverts/Banner"));
    EXPECT_EQ(world.ads->inspect(), (nlohmann::json{{"initialized", true},
                                                    {"bannerView", true},
                                                    {"interstitial", false},
                                                    {"interstitialReady", false},
                                                    {"rewardedAd", true},
                                                    {"rewardedAdReady", true}}));
    // The callback handed over before initialisation was dropped, not kept and paid out once the
    // rewarded advert had loaded.
    EXPECT_EQ(rewards, 0);

    // The banner is shown and hidden on request, and tapped like any advert.
    world.ads->HideBanner();
    EXPECT_FALSE(world.shown("HouseAdverts/Banner"));
    world.ads->ShowBanner();
    world.tap("HouseAdverts/Banner");
    world.runFor(0.1);
    EXPECT_TRUE(AdsWorld::logged(Info, "Banner view was clicked."));

    // Whatever calls it again, the SDK starts once.
    world.ads->InitializeAds();
    // A full second gives a second start time to load and log its adverts, so the counts below
    // would show it.
    world.runFor(1);
    EXPECT_EQ(AdsWorld::count(Info, "Advertising SDK initialised."), 1);
    EXPECT_EQ(AdsWorld::count(Info, "Loading the rewarded ad."), 1);
}

TEST(AdsManager, AFailedLoadLeavesItsAdvertOutAndIsNotRetried) {
    struct Case {
        const char* unit;
        Log::Level level;
        const char* line;
    };
    // The ads manager logs the code and the message, while the app-open controller logs the bare
    // message as a reason in brackets. That is why the expected text is put together differently
    // for the app-open unit.
    const std::string forced = "Code: 0, Message: The load failed: the ad unit is set to fail.";
    const std::vector<Case> cases{
        {"banner", Error, "Banner view failed to load an ad with error : "},
        {"rewarded", Error, "Rewarded ad failed to load an ad with error : "},
        {"interstitial", Error, "interstitial ad failed to load an ad with error : "},
        {"app-open", Info, "Failed to load the ad. (reason: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // One unit fails in each round and the other three keep the default settings, so every
        // round also checks that a failure stays with its own advert.
        AdsWorld world([&](engine::HouseAdProvider& provider) {
            engine::HouseAdUnitSettings failing;
            failing.loadDelaySeconds = 0.5;
            failing.forceLoadFailure = true;
            provider.setUnitSettings(c.unit, failing);
        });
        world.initialise();
        // Initialisation leaves the interstitial out, so it is requested here; otherwise its
        // forced failure would not come about.
        world.ads->RequestInterstitial();
        // Five seconds is ten times the load delay. A retry would fail again in that time and
        // raise the count of the error line above 1.
        world.runFor(5);
        const std::string text = std::string(c.line) + (std::string_view(c.unit) == "app-open"
                                                            ? "The load failed: the ad unit is set to fail.)"
                                                            : forced);
        EXPECT_EQ(AdsWorld::count(c.level, text), 1);

        int rewards = 0;
        // In the rounds where the rewarded advert did load, it opens here but is on screen for
        // about 0.15 s, far short of its five seconds. The reward count must therefore stay at 0
        // in all four rounds.
        world.ads->ShowRewardedAd([&] { ++rewards; });
        world.ads->ShowInterstitialAd();
        world.returnFromBackground();
        world.runFor(0.1);
        const std::string unit = c.unit;
        // The expected value is worked out from the unit of the round. With "rewarded" failing,
        // for example, this line must be logged and the interstitial's error must not.
        EXPECT_EQ(AdsWorld::logged(Warning, "Rewarded ad is not ready."), unit == "rewarded");
        EXPECT_EQ(AdsWorld::logged(Error, "Interstitial ad is not ready yet."), unit == "interstitial");
        EXPECT_EQ(AdsWorld::logged(Info, "App Open Available::False===isshowingADFalse"), unit == "app-open");
        EXPECT_EQ(AdsWorld::logged(Error, "Dnt show Ad"), unit == "app-open");
        EXPECT_EQ(world.shown("HouseAdverts/Banner"), unit != "banner");
        EXPECT_EQ(rewards, 0);
    }
}

TEST(AdsManager, ExtraTimeIsGrantedByARewardedAdvertWatchedToTheEndOnly) {
    AdsWorld world;
    world.initialise();
    world.engine.loadScene(2);
    // The game is left to run until it makes the offer by itself, with up to 140 s allowed for it.
    // The clock must be standing still by then, or a later check that it restarted would prove
    // nothing.
    ASSERT_TRUE(world.runUntil([&] { return world.shown("watchVideoPopup/Body/WatchVideoButton"); }, 140));
    Timer& clock = *Timer::instance;
    ASSERT_FALSE(clock.startTimer);

    // Closed after two of its five seconds: no reward, the offer stays, and a fresh advert loads.
    world.tap("watchVideoPopup/Body/WatchVideoButton");
    ASSERT_TRUE(world.shown("HouseAdverts/Rewarded"));
    // Following the advert's link counts as a click and leaves the advert open. It does not stand
    // in for watching, as the missing reward further down shows.
    world.tap("HouseAdverts/Rewarded/CallToAction");
    world.runFor(2);
    world.tap("HouseAdverts/Rewarded/CloseButton");
    world.runFor(0.1);
    EXPECT_FALSE(world.shown("HouseAdverts/Rewarded"));
    EXPECT_TRUE(world.shown("watchVideoPopup"));
    EXPECT_FALSE(clock.startTimer);
    EXPECT_EQ(AdsWorld::count(Info, "User earned reward: Type = Reward, Amount = 1"), 0);
    // The second loading line comes straight after the closing line, and no second loaded line
    // follows yet: 0.1 s of the 0.5 s load delay has passed.
    EXPECT_EQ(AdsWorld::linesStartingWith({"Rewarded ad", "Loading the rewarded"}),
              (std::vector<std::string>{"Loading the rewarded ad.",
                                        "Rewarded ad loaded with response : {ResponseId: house-2, Adapter: "
                                        "HouseAdProvider, AdUnit: rewarded}",
                                        "Rewarded ad full screen content opened.",
                                        "Rewarded ad recorded an impression.", "Rewarded ad paid 0 USD.",
                                        "Rewarded ad was clicked.", "Rewarded ad full screen content closed.",
                                        "Loading the rewarded ad."}));
    // Asked again before the fresh one has loaded: not ready, nothing shows.
    world.tap("watchVideoPopup/Body/WatchVideoButton");
    EXPECT_TRUE(AdsWorld::logged(Warning, "Rewarded ad is not ready."));
    EXPECT_FALSE(world.shown("HouseAdverts/Rewarded"));

    // Watched to the end: the game resumes with 30 seconds once the player closes the advert.
    world.runFor(0.5);
    // By now about 0.6 s has gone by since the early close, more than the 0.5 s load, so the
    // replacement advert is ready.
    world.tap("watchVideoPopup/Body/WatchVideoButton");
    ASSERT_TRUE(world.shown("HouseAdverts/Rewarded"));
    world.runFor(5.1);
    // The five seconds are over but the advert is still open, so the clock must not run behind it.
    EXPECT_FALSE(clock.startTimer);
    world.tap("HouseAdverts/Rewarded/CloseButton");
    world.runFor(0.1);
    EXPECT_EQ(AdsWorld::count(Info, "User earned reward: Type = Reward, Amount = 1"), 1);
    EXPECT_TRUE(clock.startTimer);
    // The clock was set to 30 and has run for roughly the 0.1 s since the close, which leaves it
    // near 29.9. The margin allows for a few frames without accepting a clock that was not
    // refilled.
    EXPECT_GT(clock.totalTime, 29.5f);
    EXPECT_FALSE(world.shown("watchVideoPopup"));
    EXPECT_TRUE(GameController::inst->startNumber);
    EXPECT_TRUE(AdsWorld::logged(Info, "Analytics event: WatchVideo_ExtraTime"));
    // One load at initialisation, one after the early close and one after the full viewing.
    EXPECT_EQ(AdsWorld::count(Info, "Loading the rewarded ad."), 3);
}

TEST(AdsManager, ABackgroundIsUnlockedByARewardedAdvertWatchedToTheEnd) {
    AdsWorld world;
    world.initialise();
    BonusStorePage& page = buildBonusStorePage(world.engine.sceneRoot());
    page.object().setActive(true);
    world.runFor(0.1);
    // The store stops the game's time; the advert counts down on real time all the same.
    ASSERT_EQ(world.engine.time().timeScale, 0);
    auto& store = engine::SettingsStore::instance();
    ASSERT_EQ(store.getInt("BackgroundUnlocked_3"), 0);
    Object* watch = page.totalBackgroundsList.at(3)->findDescendant("WatchVideoButton");
    ASSERT_NE(watch, nullptr);
    // The tap helper finds objects by path, so the path of the button is kept for both attempts.
    const std::string watchPath = watch->path();

    world.tap(watchPath);
    ASSERT_TRUE(world.shown("HouseAdverts/Rewarded"));
    world.runFor(3);
    world.tap("HouseAdverts/Rewarded/CloseButton");
    // Longer than the 0.5 s load delay, so that the next tap finds a fresh advert and tests the
    // reward, not the not-ready answer.
    world.runFor(0.6);
    EXPECT_EQ(store.getInt("BackgroundUnlocked_3"), 0) << "closed early";

    world.tap(watchPath);
    ASSERT_TRUE(world.shown("HouseAdverts/Rewarded"));
    world.runFor(5.1);
    world.tap("HouseAdverts/Rewarded/CloseButton");
    world.runFor(0.1);
    EXPECT_EQ(store.getInt("BackgroundUnlocked_3"), 1);
    EXPECT_FALSE(page.totalBackgroundsList.at(3)->findDescendant("LockObj")->activeSelf());
    // Closing a rewarded advert must leave the time scale as it found it. The app-open advert
    // differs: it sets the scale to 1 when it is displayed.
    EXPECT_EQ(world.engine.time().timeScale, 0) << "the store page is still open";
}

TEST(AdsManager, TheInterstitialAtGameOverSilencesTheGameWhileItShows) {
    struct Case {
        const char* name;
        double loadDelay;
        bool showFails;
        bool shows;
    };
    // The delay of 20 s keeps the third advert loading well past the end of the game. The value 2
    // in the checks below merely separates that case from the 0.5 s ones.
    const std::vector<Case> cases{
        {"loaded in time", 0.5, false, true},
        {"fails to open", 0.5, true, false},
        {"still loading at game over", 20, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdsWorld world([&](engine::HouseAdProvider& provider) {
            engine::HouseAdUnitSettings settings;
            settings.loadDelaySeconds = c.loadDelay;
            settings.forceShowFailure = c.showFails;
            provider.setUnitSettings("interstitial", settings);
        });
        world.initialise();
        world.engine.loadScene(2);
        world.runFor(2);
        // Loading the game scene is what requests the interstitial, so two seconds of play give a
        // 0.5 s load time to finish.
        EXPECT_TRUE(AdsWorld::logged(Info, "Try loading interstition now"));
        EXPECT_TRUE(AdsWorld::logged(Info, "Loading the interstitial ad."));
        GameController::inst->Gameover();
        world.runFor(GameOverPanel::scoreFirstSeconds + 0.1);
        ASSERT_TRUE(world.shown("gameOverPanel"));
        EXPECT_EQ(world.shown("HouseAdverts/Interstitial"), c.shows);
        EXPECT_EQ(AdsWorld::logged(Error, "Interstitial ad is not ready yet."), c.loadDelay > 2);
        // Also true for the advert that fails to open: it did load, so showing it is attempted and
        // the failure comes after this line.
        EXPECT_EQ(AdsWorld::logged(Info, "Showing interstitial ad."), c.loadDelay < 2);
        EXPECT_EQ(AdsWorld::logged(Error,
                                   "Interstitial ad failed to open full screen content with error : Code: 0, "
                                   "Message: The advert could not open: the ad unit is set to fail."),
                  c.showFails);
        if (!c.shows) {
            // An advert that does not open sends no closing event to bring the sound back, so the
            // volume must be at 1 in these cases.
            EXPECT_EQ(engine::AudioSystem::masterVolume(), 1);
            continue;
        }
        world.runFor(2);
        EXPECT_EQ(engine::AudioSystem::masterVolume(), 0);
        world.runFor(1);
        world.tap("HouseAdverts/Interstitial/CloseButton");
        world.runFor(0.1);
        EXPECT_TRUE(AdsWorld::logged(Info, "Interstitial ad full screen content closed."));
        EXPECT_EQ(engine::AudioSystem::masterVolume(), 1);
        // The advert shown is not shown again; the next game loads the next one.
        Log::clearRecent();
        // With no advert left, the request must end at the error without touching the volume,
        // since nothing would close later to restore it.
        world.ads->ShowInterstitialAd();
        EXPECT_TRUE(AdsWorld::logged(Error, "Interstitial ad is not ready yet."));
        EXPECT_EQ(engine::AudioSystem::masterVolume(), 1);
    }
}

TEST(AppOpenAdController, ShowsOnEveryReturnToTheForegroundButNotWhileOneShows) {
    AdsWorld world;
    world.initialise();
    // The background store page stops the game's time; the advert sets it going again.
    world.engine.setTimeScale(0);
    Log::clearRecent();
    world.returnFromBackground();
    EXPECT_EQ(AdsWorld::linesStartingWith({"App ", "Displayed", "Recorded", "Received"}),
              (std::vector<std::string>{"App is in foreground", "App Open Available::True===isshowingADFalse",
                                        "Displayed app open ad", "Recorded ad impression",
                                        "Received paid event. (currency: USD, value: 0"}));
    // The list above compares text alone, so the level of these two lines is checked separately.
    EXPECT_TRUE(AdsWorld::logged(Error, "Displayed app open ad"));
    EXPECT_TRUE(AdsWorld::logged(Error, "Recorded ad impression"));
    EXPECT_EQ(world.engine.time().timeScale, 1);
    EXPECT_TRUE(world.shown("HouseAdverts/AppOpen"));
    EXPECT_EQ(world.appOpen->inspect(), (nlohmann::json{{"ad", true}, {"isShowingAd", true}}));

    world.returnFromBackground();
    // The next app-open advert is reported as available here; it is the showing flag that holds it
    // back. This is a different refusal from the one where no advert has loaded, which logs False
    // for both.
    EXPECT_TRUE(AdsWorld::logged(Info, "App Open Available::True===isshowingADTrue"));
    EXPECT_EQ(AdsWorld::count(Error, "Dnt show Ad"), 1);
    EXPECT_EQ(AdsWorld::count(Error, "Displayed app open ad"), 1);

    world.runFor(3);
    world.tap("HouseAdverts/AppOpen/CloseButton");
    world.runFor(0.1);
    EXPECT_TRUE(AdsWorld::logged(Error, "Closed app open ad"));
    // Closing clears the advert and the flag together. The replacement takes 0.5 s to load, so 0.1
    // s after the tap there is still nothing to show.
    EXPECT_EQ(world.appOpen->inspect(), (nlohmann::json{{"ad", false}, {"isShowingAd", false}}));
    world.runFor(0.5);
    // The log was cleared after the first load, so this single line belongs to the replacement.
    EXPECT_EQ(AdsWorld::count(Info, "App open ad loaded"), 1);
    EXPECT_NE(world.appOpen->ad, nullptr);

    // Over an interstitial left on screen, the next return shows the next app-open advert on top.
    world.ads->RequestInterstitial();
    world.runFor(0.6);
    world.ads->ShowInterstitialAd();
    world.runFor(0.1);
    world.returnFromBackground();
    Object* overlay = world.find("HouseAdverts");
    ASSERT_NE(overlay, nullptr);
    // Later children lie on top. The showing flag covers app-open adverts alone, so an open
    // interstitial does not stop this one.
    EXPECT_EQ(overlay->child(overlay->childCount() - 1).name(), "AppOpen");
}

TEST(AppOpenAdController, AnAdvertThatFailsToShowIsDroppedAndReplaced) {
    AdsWorld world([](engine::HouseAdProvider& provider) {
        engine::HouseAdUnitSettings refuses;
        refuses.loadDelaySeconds = 0.5;
        // The load itself succeeds and the refusal comes at the moment of showing, a path apart
        // from the failed load tested earlier.
        refuses.forceShowFailure = true;
        provider.setUnitSettings("app-open", refuses);
    });
    world.initialise();
    world.returnFromBackground();
    EXPECT_TRUE(AdsWorld::logged(
        Info, "Failed to present the ad (reason: The advert could not open: the ad unit is set to fail.)"));
    EXPECT_EQ(world.appOpen->ad, nullptr);
    // If the flag stayed set after the failure, later returns would be refused as though an advert
    // were on screen.
    EXPECT_FALSE(world.appOpen->isShowingAd);
    EXPECT_FALSE(world.shown("HouseAdverts/AppOpen"));
    world.runFor(0.6);
    // One load at initialisation and one for the replacement; the log is not cleared in between.
    EXPECT_EQ(AdsWorld::count(Info, "App open ad loaded"), 2);
}

TEST(AdsManager, NetworkIsAvailableUnlessTheDeviceReportsNoReachability) {
    AdsWorld world;
    const std::vector<std::pair<engine::Reachability, bool>> cases{
        {engine::Reachability::NotReachable, false},
        {engine::Reachability::ViaCarrierData, true},
        {engine::Reachability::ViaLocalNetwork, true},
    };
    for (const auto& [reachability, available] : cases) {
        // The override is shared by the process, so it is lifted after the loop; left in place, it
        // would decide what later tests see of the network.
        engine::Network::setOverride(reachability);
        EXPECT_EQ(world.ads->isWifi_OR_Data_Availble(), available);
    }
    engine::Network::setOverride(std::nullopt);
}

// What the player sees: the banner under the game, and the interstitial over the game-over panel.
TEST(AdsManager, BannerAndInterstitialOverTheGameScreen) {
    AdsWorld world;
    // Created after the world, so it is destroyed before the engine it draws.
    auto backend = render::SdlBackend::createOffscreen(world.engine);
    ASSERT_NE(backend, nullptr);
    world.initialise();
    world.engine.loadScene(2);
    world.runFor(8);
    testsupport::drawFrame(world.engine, *backend, "game_with_banner");
    // A point in the middle and just above the bottom edge, where the banner lies. The check asks
    // for anything other than black there, not for a particular picture.
    const testsupport::Pixel strip = testsupport::pixelAt(*backend, 0.5f, 0.995f);
    EXPECT_NE(strip.r + strip.g + strip.b, 0);
    GameController::inst->Gameover();
    world.runFor(GameOverPanel::scoreFirstSeconds + 0.5);
    testsupport::drawFrame(world.engine, *backend, "game_over_interstitial");
    EXPECT_TRUE(world.shown("HouseAdverts/Interstitial"));
}

// The back key on the interstitial over the game-over panel: nothing before its close button
// shows, then it closes the advert; only the next press reaches the panel, which quits.
TEST(AdsManager, TheBackKeyGoesToTheInterstitialOverTheGameOverPanel) {
    AdsWorld world;
    world.initialise();
    world.playAGame();
    GameController::inst->Gameover();
    world.runFor(GameOverPanel::scoreFirstSeconds + 0.1);
    ASSERT_TRUE(world.shown("HouseAdverts/Interstitial"));
    // The advert has been up for about a tenth of a second. The press must be swallowed by it:
    // passed on to the panel below, it would quit the game.
    world.pressBack();
    EXPECT_TRUE(world.shown("HouseAdverts/Interstitial"));
    EXPECT_FALSE(world.engine.quitRequested());
    world.runFor(3);
    world.pressBack();
    world.runFor(0.1);
    EXPECT_FALSE(world.shown("HouseAdverts/Interstitial"));
    EXPECT_TRUE(AdsWorld::logged(Info, "Interstitial ad full screen content closed."));
    EXPECT_FALSE(world.engine.quitRequested());
    world.pressBack();
    EXPECT_TRUE(world.engine.quitRequested());
}

// A full-screen advert covers the game as a phone's does: the game clock, the ball calling, the
// ball clock and a powerup's timer stand still under it, and go on where they were once it closes.
TEST(AdsManager, AGameStandsStillUnderAFullScreenAdvert) {
    AdsWorld world;
    world.initialise();
    world.playAGame();
    Object* ballTimer = world.find("bottomButtons/ballTimerButton");
    ASSERT_NE(ballTimer, nullptr);
    SetPowerupAvailable(*ballTimer, true);
    world.tap("bottomButtons/ballTimerButton");
    ASSERT_TRUE(GameController::inst->shortTimer);
    world.runFor(1);

    // Shown directly instead of through a trip to the background, which would bring up the pause
    // page and stop the game for another reason.
    world.appOpen->ShowAdIfAvailable();
    world.runFor(0.1);
    ASSERT_TRUE(world.shown("HouseAdverts/AppOpen"));
    const AdsWorld::PlayState covered = AdsWorld::playState();
    // Twice the length of the ball timer, so the powerup would have run out if its time went on
    // under the advert.
    world.runFor(10);
    EXPECT_EQ(AdsWorld::playState(), covered);
    EXPECT_TRUE(GameController::inst->shortTimer) << "the ball timer's 5 s stand still too";

    world.tap("HouseAdverts/AppOpen/CloseButton");
    world.runFor(1);
    EXPECT_NEAR(Timer::instance->totalTime, covered.clockLeft - 1, 0.05);
    // About 1.1 s of the ball timer's 5 s was used before the advert and 1 s after it. Another 3.5
    // s brings the total to about 5.6 s, enough to end it.
    world.runFor(3.5);
    EXPECT_FALSE(GameController::inst->shortTimer);
}

// Leaving the app pauses the game; coming back shows the app-open advert over the pause page, and
// the game loses no time to either. The window's focus alone shows no advert.
TEST(AppOpenAdController, ALeaveAndReturnDuringPlayPausesTheGameUnderTheAdvert) {
    AdsWorld world;
    world.initialise();
    world.playAGame();
    world.engine.pushInput({engine::InputEvent::Kind::FocusLost});
    world.engine.pushInput({engine::InputEvent::Kind::FocusGained});
    world.runFor(0.5);
    EXPECT_FALSE(world.shown("HouseAdverts/AppOpen"));
    EXPECT_FALSE(world.shown("pausePanel"));
    EXPECT_TRUE(GameController::inst->startNumber);

    // Taken before the leave event is queued, so the later comparison allows not even one frame of
    // play to slip by on the way out or back.
    const AdsWorld::PlayState left = AdsWorld::playState();
    world.engine.pushInput({engine::InputEvent::Kind::AppBackground});
    world.runFor(5);
    EXPECT_TRUE(world.shown("pausePanel/pausePage"));
    world.engine.pushInput({engine::InputEvent::Kind::AppForeground});
    world.runFor(0.1);
    ASSERT_TRUE(world.shown("HouseAdverts/AppOpen"));
    world.runFor(3);
    // One press closes the advert alone. The pause page beneath must remain and no quit may be
    // requested.
    world.pressBack();
    world.runFor(0.1);
    EXPECT_FALSE(world.shown("HouseAdverts/AppOpen"));
    EXPECT_TRUE(world.shown("pausePanel/pausePage"));
    EXPECT_EQ(AdsWorld::playState(), left);
    EXPECT_FALSE(world.engine.quitRequested());

    world.runFor(0.4);
    world.tap("pausePanel/pausePage/ResumeBtn");
    EXPECT_TRUE(GameController::inst->startNumber);
    EXPECT_TRUE(Timer::instance->startTimer);
}

// The player leaves the app while watching for extra time and comes back: the reward, earned when
// the advert closes, sets 30 s on the clock, and play waits for Resume on the pause page.
TEST(AdsManager, ExtraTimeEarnedAcrossATripToTheBackgroundWaitsForResume) {
    AdsWorld world;
    world.initialise();
    world.engine.loadScene(2);
    ASSERT_TRUE(world.runUntil([&] { return world.shown("watchVideoPopup/Body/WatchVideoButton"); }, 140));
    world.tap("watchVideoPopup/Body/WatchVideoButton");
    ASSERT_TRUE(world.shown("HouseAdverts/Rewarded"));
    world.engine.pushInput({engine::InputEvent::Kind::AppBackground});
    world.runFor(1);
    world.engine.pushInput({engine::InputEvent::Kind::AppForeground});
    world.runFor(5.1);
    ASSERT_TRUE(world.shown("HouseAdverts/AppOpen"));
    // Two presses because two adverts are stacked: the first closes the app-open advert on top,
    // the second the rewarded one beneath, which has had its five seconds by now.
    world.pressBack();
    world.pressBack();
    world.runFor(0.1);
    EXPECT_FALSE(world.shown("HouseAdverts/Rewarded"));
    EXPECT_EQ(AdsWorld::count(Info, "User earned reward: Type = Reward, Amount = 1"), 1);
    EXPECT_FALSE(world.shown("watchVideoPopup"));
    ASSERT_TRUE(world.shown("pausePanel/pausePage"));
    const AdsWorld::PlayState paused = AdsWorld::playState();
    // Exactly 30, since the clock is refilled but must not tick before Resume. Without the trip to
    // the background, play restarts as soon as the advert closes.
    EXPECT_FLOAT_EQ(paused.clockLeft, 30);
    world.runFor(2);
    EXPECT_EQ(AdsWorld::playState(), paused);

    world.tap("pausePanel/pausePage/ResumeBtn");
    world.runFor(1);
    EXPECT_NEAR(Timer::instance->totalTime, 29, 0.05);
    EXPECT_TRUE(GameController::inst->startNumber);
}
