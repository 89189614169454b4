/*
 * Drives the house adverts through the public advertising calls on an engine that is stepped frame
 * by frame, with no real waiting. The fixture installs and initialises a provider, loads adverts
 * by unit, taps them with pushed pointer events and looks at the result through scene object paths
 * and a list of event words. Results of load and show arrive while frames run, so the tests let
 * simulated time pass before they check. The provider is installed globally and has to be taken
 * out again at the end of a test.
 */
#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/ads/HouseAdRunner.h"
#include "platform/ads/HouseBannerStrip.h"
#include "platform/ads/HouseFullScreenAdView.h"
#include "platform/engine/Engine.h"
#include "platform/render/SdlBackend.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/support/Screenshots.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// The length of one simulated frame, in seconds.
constexpr double frame = 1.0 / 60;

// An engine with a fresh house provider installed and initialised, and a record of the events
// the adverts deliver, in order.
class HouseAdverts : public ::testing::Test {
protected:
    // Initialisation reports back through a callback, so frames must run before it can be checked.
    // A failed assertion here keeps the test body from running.
    void SetUp() override {
        Advertising::useProvider(provider);
        Advertising::initialize([this](const InitializationStatus&) { initialized = true; });
        runFor(0.2);
        ASSERT_TRUE(initialized);
    }
    // Runs before the fixture's members are destroyed, so the provider is taken out while the
    // engine still exists.
    void TearDown() override { Advertising::useProvider(nullptr); }

    void runFor(double seconds) {
        // The small slack absorbs rounding: six frames of 1/60 may add up to just under 0.1, and
        // without it a seventh would run. A time that is no whole number of frames is rounded up.
        for (double ran = 0; ran < seconds - 1e-9; ran += frame)
            engine.runFrame(frame);
    }
    Object* find(std::string_view path) { return engine.findObject(path); }
    // Whether a full-screen advert keeps the frames coming.
    bool advertNeedsFrames() {
        // The engine names its reasons as text, so the advert is recognised by its view's class
        // name within them. Renaming that class would make this report false.
        const std::vector<std::string> work = engine.workThatNeedsFrames();
        return std::any_of(work.begin(), work.end(), [](const std::string& reason) {
            return reason.find("HouseFullScreenAdView") != std::string::npos;
        });
    }
    // A missing object counts as not shown. Where a test must know that the advert is gone, and
    // not merely hidden, it checks find for null instead.
    bool shown(std::string_view path) {
        Object* object = find(path);
        return object && object->activeInHierarchy();
    }
    // Press and release reach the engine in the same frame. Points are in canvas units with the
    // origin at the centre, so {0, 0} is the middle of the screen.
    void tapAt(Vec2 point) {
        engine.pushInput({InputEvent::Kind::PointerDown, point});
        engine.pushInput({InputEvent::Kind::PointerUp, point});
        engine.runFrame(frame);
    }
    void tap(std::string_view path) {
        Object* object = find(path);
        // A failed assertion leaves this helper, not the test that called it.
        ASSERT_NE(object, nullptr) << path;
        tapAt(object->worldRect().center());
    }

    // Records every event of `ad` as a word.
    void record(FullScreenAd& ad) {
        // The handlers write to the fixture's one list, so a test with several adverts clears it
        // between them. The list keeps the order of events as well as their number.
        ad.onAdPaid = [this](const AdValue& value) { events.push_back("paid " + value.currencyCode); };
        ad.onAdImpressionRecorded = [this] { events.push_back("impression"); };
        ad.onAdClicked = [this] { events.push_back("clicked"); };
        ad.onAdFullScreenContentOpened = [this] { events.push_back("opened"); };
        ad.onAdFullScreenContentClosed = [this] { events.push_back("closed"); };
        ad.onAdFullScreenContentFailed = [this](const AdError& error) {
            events.push_back("failed " + std::to_string(static_cast<int>(error.code)));
        };
    }

    // Loads an advert that is expected to fill, waiting the unit's own delay and 0.1 s more.
    // Handlers are attached before it is shown, so its show events are caught from the first.
    // After a failed load it returns null, having already recorded a test failure.
    template <class Ad> std::shared_ptr<Ad> loadFilled(const std::string& unit) {
        std::shared_ptr<Ad> loaded;
        Ad::load(unit, AdRequest{}, [&](std::shared_ptr<Ad> ad, std::optional<AdError>) { loaded = ad; });
        runFor(provider->unitSettings(unit).loadDelaySeconds + 0.1);
        EXPECT_NE(loaded, nullptr);
        if (loaded)
            record(*loaded);
        return loaded;
    }

    // Declared first and so destroyed last, after the members below.
    Engine engine;
    std::shared_ptr<HouseAdProvider> provider = std::make_shared<HouseAdProvider>();
    bool initialized = false;
    std::vector<std::string> events;
};

} // namespace

// Uses a bare engine because the fixture would already have initialised the provider.
TEST(HouseAdvertsStart, LoadsBeforeInitialisationFail) {
    Engine engine;
    auto provider = std::make_shared<HouseAdProvider>();
    Advertising::useProvider(provider);
    std::optional<AdError> error;
    InterstitialAd::load(
        "unit", AdRequest{},
        [&](std::shared_ptr<InterstitialAd>, std::optional<AdError> failed) { error = failed; });
    // One frame is enough for the failure to arrive: no load delay is waited for.
    engine.runFrame(frame);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, AdErrorCode::NotInitialized);
    Advertising::useProvider(nullptr);
}

TEST_F(HouseAdverts, LoadsCompleteAfterTheUnitsDelayWithAnAdvertOrTheUnitsError) {
    struct Case {
        const char* name;
        std::string unit;
        HouseAdUnitSettings settings;
        std::optional<AdErrorCode> error;
    };
    HouseAdUnitSettings fills;
    fills.loadDelaySeconds = 0.5;
    HouseAdUnitSettings noFill = fills;
    // The generator plays no part in this outcome: at rate 0 no load is filled.
    noFill.fillRate = 0;
    HouseAdUnitSettings forced = fills;
    forced.forceLoadFailure = true;
    // The last row has settings that would fill, which shows that an empty unit id fails
    // regardless of them.
    const std::vector<Case> cases{
        {"fills", "fills", fills, std::nullopt},
        {"never fills", "empty", noFill, AdErrorCode::NoFill},
        {"forced failure", "broken", forced, AdErrorCode::Internal},
        {"no ad unit id", "", fills, AdErrorCode::InvalidRequest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        provider->setUnitSettings(c.unit, c.settings);
        // Counts completions rather than noting that one came, so a second callback would be
        // caught.
        int completions = 0;
        std::shared_ptr<RewardedAd> loaded;
        std::optional<AdError> error;
        RewardedAd::load(c.unit, AdRequest{},
                         [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> failed) {
                             ++completions;
                             loaded = ad;
                             error = failed;
                         });
        EXPECT_EQ(completions, 0) << "completes inside the load call";
        // The delay is 0.5 s: nothing may arrive by 0.4 s, and exactly one completion must be
        // there by 0.6 s.
        runFor(0.4);
        EXPECT_EQ(completions, 0) << "completes before the load delay";
        runFor(0.2);
        ASSERT_EQ(completions, 1);
        // A load gives either an advert or an error, and the other of the two must be empty.
        if (c.error) {
            EXPECT_EQ(loaded, nullptr);
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code, *c.error);
            EXPECT_FALSE(error->text().empty());
        } else {
            ASSERT_NE(loaded, nullptr);
            EXPECT_FALSE(error.has_value());
            EXPECT_TRUE(loaded->canShowAd());
            EXPECT_EQ(loaded->getResponseInfo().adUnitId, c.unit);
            EXPECT_EQ(loaded->getResponseInfo().adapter, HouseAdProvider::adapterName);
        }
    }
}

// The outcome comes from the shared random generator, so a fixed seed makes it repeatable.
TEST_F(HouseAdverts, APartialFillRateFollowsTheSeededGenerator) {
    HouseAdUnitSettings settings;
    settings.fillRate = 0.5f;
    settings.loadDelaySeconds = 0;
    provider->setUnitSettings("half", settings);
    auto outcomes = [&] {
        // Seeding inside the lambda starts both runs from the same state; seeding once outside
        // would let the second run carry on from the first.
        Random::seed(11);
        std::string filled;
        // Calls serve directly, so the 40 draws need neither frames nor callbacks.
        for (int load = 0; load < 40; ++load)
            filled += provider->serve("half").error ? '0' : '1';
        return filled;
    };
    const std::string first = outcomes();
    EXPECT_EQ(first, outcomes());
    // Both outcomes must occur, which rules out a half rate being treated as nothing or as
    // everything.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(HouseAdverts, RewardedAdvertEarnsOnlyWhenWatchedToTheEnd) {
    struct Case {
        double watchSeconds;
        bool earns;
    };
    // The two rows lie on either side of the required watch time: 2.0 s is too short, 5.2 s is
    // enough.
    for (const Case c : {Case{2.0, false}, Case{5.2, true}}) {
        SCOPED_TRACE(c.watchSeconds);
        // Both rows share the fixture's event list, so the first row's words must go.
        events.clear();
        auto ad = loadFilled<RewardedAd>("rewarded");
        ASSERT_NE(ad, nullptr);
        int rewards = 0;
        ad->show([&](const AdReward& reward) {
            ++rewards;
            // The reward goes into the same list as the events, so its place among them is checked
            // too.
            events.push_back("reward " + reward.type + " " + std::to_string(static_cast<int>(reward.amount)));
        });
        EXPECT_TRUE(events.empty()) << "events inside the show call";
        // The advert is spent as soon as show is called, before its first event arrives.
        EXPECT_FALSE(ad->canShowAd());
        runFor(c.watchSeconds);
        ASSERT_TRUE(shown("HouseAdverts/Rewarded/CloseButton")) << "a rewarded advert can be closed at once";
        // The view already knows that the reward is earned while the callback has yet to run, as
        // the count below shows.
        EXPECT_EQ(find("HouseAdverts/Rewarded")->getComponent<HouseFullScreenAdView>()->rewardEarned(),
                  c.earns);
        EXPECT_EQ(advertNeedsFrames(), !c.earns) << "it moves while its watch counts down, and then rests";
        EXPECT_EQ(rewards, 0) << "the reward comes when the player is back in the game";
        tap("HouseAdverts/Rewarded/CloseButton");
        // Closing takes effect over the following frames, so the view and the last events are
        // checked after them.
        runFor(0.1);
        EXPECT_EQ(find("HouseAdverts/Rewarded"), nullptr);
        std::vector<std::string> expected{"opened", "impression", "paid USD"};
        // The reward belongs between the payment and the close: a game may rely on having it when
        // the advert reports closed.
        if (c.earns)
            expected.push_back("reward Reward 1");
        expected.push_back("closed");
        EXPECT_EQ(events, expected);
        EXPECT_EQ(rewards, c.earns ? 1 : 0);

        // A shown advert does not show again.
        events.clear();
        ad->show([&](const AdReward&) { ++rewards; });
        runFor(0.1);
        // The second show reports a single failure, with no opened or closed event, and builds no
        // view.
        EXPECT_EQ(events, (std::vector<std::string>{"failed 5"}));
        EXPECT_EQ(find("HouseAdverts/Rewarded"), nullptr);
    }
}

TEST_F(HouseAdverts, FullScreenAdvertsTakeEveryTapAndCloseOnlyAfterTheirDelay) {
    // A button of the scene under the advert.
    Object& sceneButton = engine.sceneRoot().createChild("SceneButton");
    // At 1080 by 1920 around the centre it reaches 540 to the sides and 960 up and down, so both
    // {0, 0} and {500, -900} below would hit it if the advert let them through.
    sceneButton.rect().sizeDelta = {1080, 1920};
    sceneButton.addComponent<Image>();
    int sceneClicks = 0;
    sceneButton.addComponent<Button>().addClickHandler([&] { ++sceneClicks; });

    struct Case {
        const char* name;
        std::function<void()> show;
        const char* path;
    };
    // Declared before the table because its lambdas capture them by reference; they are filled
    // anew in each round, before show is called.
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<AppOpenAd> appOpen;
    const std::vector<Case> cases{
        {"interstitial", [&] { interstitial->show(); }, "HouseAdverts/Interstitial"},
        {"app-open", [&] { appOpen->show(); }, "HouseAdverts/AppOpen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        interstitial = loadFilled<InterstitialAd>("interstitial");
        appOpen = loadFilled<AppOpenAd>("app-open");
        ASSERT_TRUE(interstitial && appOpen);
        // Starts the list empty for this row, so that it holds one advert's events.
        events.clear();
        c.show();
        // The game's time may stand still (the store page): the advert counts down all the same.
        engine.setTimeScale(0);
        runFor(0.1);
        const std::string path = c.path;
        ASSERT_TRUE(shown(path));
        EXPECT_TRUE(shown(path + "/HouseAdLabel"));
        EXPECT_TRUE(shown(path + "/CloseTimer"));
        EXPECT_FALSE(shown(path + "/CloseButton"));
        // Neither tap may count as a click on the advert: the events below hold one "clicked",
        // from the call-to-action button.
        tapAt({0, 0});
        tapAt({500, -900});
        EXPECT_EQ(sceneClicks, 0);

        tap(path + "/CallToAction");
        // By the end of this wait 0.1 s, three tap frames and 2.7 s have passed, about 2.85 s, and
        // the close button must still be hidden. The next 0.3 s brings it to about 3.15 s, when it
        // must be up.
        runFor(2.7);
        EXPECT_FALSE(shown(path + "/CloseButton"));
        EXPECT_TRUE(advertNeedsFrames()) << "its countdown moves";
        runFor(0.3);
        EXPECT_TRUE(shown(path + "/CloseButton"));
        // The timer and the close button take turns: one goes as the other comes.
        EXPECT_FALSE(shown(path + "/CloseTimer"));
        EXPECT_FALSE(advertNeedsFrames()) << "with its close button up it stands still";
        tap(path + "/CloseButton");
        runFor(0.1);
        EXPECT_EQ(find(path), nullptr);
        EXPECT_EQ(events,
                  (std::vector<std::string>{"opened", "impression", "paid USD", "clicked", "closed"}));
        engine.setTimeScale(1);
        // The same point now reaches the scene, which proves that the button worked and that the
        // advert had been holding the taps back.
        tapAt({0, 0});
        EXPECT_EQ(sceneClicks, 1);
        // Back to zero, since the next row expects no clicks at first.
        sceneClicks = 0;
    }
}

TEST_F(HouseAdverts, AFailedOrDestroyedAdvertShowsNothing) {
    HouseAdUnitSettings refuses;
    // The load still succeeds with this setting; the failure comes at show, which is why
    // loadFilled can be used.
    refuses.forceShowFailure = true;
    provider->setUnitSettings("refuses", refuses);
    auto refused = loadFilled<InterstitialAd>("refuses");
    refused->show();
    runFor(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"failed 0"}));
    EXPECT_EQ(find("HouseAdverts/Interstitial"), nullptr);

    // Destroyed before its events arrive: none arrives, and it cannot be shown again.
    events.clear();
    auto destroyed = loadFilled<InterstitialAd>("interstitial");
    destroyed->show();
    // Destroyed in the same frame as show, before a frame could deliver the opened event.
    destroyed->destroy();
    runFor(0.1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(destroyed->canShowAd());
}

TEST_F(HouseAdverts, BannerShowsAtTheBottomOnceLoadedAndShownAndStaysAcrossScenes) {
    engine.registerScene(1, [](Object& root) { root.createChild("Menu"); });
    engine.registerScene(2, [](Object& root) { root.createChild("Game"); });
    engine.loadScene(1);
    auto banner = BannerView::create("banner", AdSize::banner(), AdPosition::Bottom);
    std::vector<std::string> bannerEvents;
    banner->onBannerAdLoaded = [&] { bannerEvents.push_back("loaded"); };
    banner->onAdImpressionRecorded = [&] { bannerEvents.push_back("impression"); };
    banner->onAdPaid = [&](const AdValue&) { bannerEvents.push_back("paid"); };
    banner->onAdClicked = [&] { bannerEvents.push_back("clicked"); };
    // Shown before anything is loaded: the banner remembers the wish and appears once its advert
    // arrives, without a second show.
    banner->show();
    EXPECT_FALSE(shown("HouseAdverts/Banner")) << "an empty banner shows nothing";
    banner->loadAd(AdRequest{});
    // Gives the load time to finish and the first events time to arrive.
    runFor(0.6);
    ASSERT_TRUE(shown("HouseAdverts/Banner"));
    EXPECT_EQ(bannerEvents, (std::vector<std::string>{"loaded", "impression", "paid"}));

    const Rect strip = find("HouseAdverts/Banner")->worldRect();
    const Vec2 canvas = engine.canvasSize();
    EXPECT_FLOAT_EQ(strip.width, canvas.x);
    EXPECT_FLOAT_EQ(strip.height, HouseBannerStrip::height);
    // The canvas has its origin in the centre with y pointing up, so the strip's lower edge sits
    // at minus half the height.
    EXPECT_FLOAT_EQ(strip.y, -canvas.y / 2);
    EXPECT_TRUE(shown("HouseAdverts/Banner/HouseAdLabel"));

    banner->hide();
    // Hiding works at once: no frame runs between the call and this check.
    EXPECT_FALSE(shown("HouseAdverts/Banner"));
    banner->show();
    // Scene 2 replaces scene 1 while the banner is up; the strip must outlive the scene it was
    // shown over.
    engine.loadScene(2);
    runFor(0.1);
    EXPECT_TRUE(shown("HouseAdverts/Banner"));
    // The rectangle was measured before the scene change, so a click here also shows that the
    // strip is still in its place.
    tapAt(strip.center());
    runFor(0.1);
    // Showing again records no second impression for the same advert.
    EXPECT_EQ(bannerEvents, (std::vector<std::string>{"loaded", "impression", "paid", "clicked"}));

    banner->destroy();
    runFor(0.1);
    EXPECT_EQ(find("HouseAdverts/Banner"), nullptr);
}

TEST_F(HouseAdverts, TripsToTheBackgroundReachSubscribersAsAppStatesButFocusDoesNot) {
    std::vector<AppState> heard;
    const int id = Advertising::subscribeAppStateChanges([&](AppState state) { heard.push_back(state); });
    // Losing focus on a desktop does not mean that the app went to the background, so app-open
    // adverts tied to these states must not react to it.
    engine.pushInput({InputEvent::Kind::FocusLost});
    engine.pushInput({InputEvent::Kind::FocusGained});
    engine.runFrame(frame);
    EXPECT_TRUE(heard.empty()) << "a click into another window and back";
    engine.pushInput({InputEvent::Kind::AppBackground});
    engine.pushInput({InputEvent::Kind::AppForeground});
    engine.runFrame(frame);
    // Both trips happen within one frame, yet neither is dropped and their order is kept.
    EXPECT_EQ(heard, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
    Advertising::unsubscribeAppStateChanges(id);
    engine.pushInput({InputEvent::Kind::AppBackground});
    engine.pushInput({InputEvent::Kind::AppForeground});
    engine.runFrame(frame);
    // Still the two from before: after unsubscribing, the second round is not heard.
    EXPECT_EQ(heard.size(), 2u);
}

// Draws each advert over a plain scene the way the player sees it, and checks where it lies.
TEST_F(HouseAdverts, AdvertsDrawOverTheScene) {
    // Draws without a window, so that pixels can be read back.
    auto backend = render::SdlBackend::createOffscreen(engine);
    ASSERT_NE(backend, nullptr);
    Object& scene = engine.sceneRoot().createChild("Scene");
    // Anchors in opposite corners with no extra size stretch the scene over the whole canvas, so a
    // pixel that is not sky colour belongs to an advert.
    scene.rect().anchorMin = {0, 0};
    scene.rect().anchorMax = {1, 1};
    scene.rect().sizeDelta = {0, 0};
    scene.addComponent<Image>().color = Color::hex(0x9fd8ff);
    const testsupport::Pixel sky{0x9f, 0xd8, 0xff};
    auto isSky = [&](testsupport::Pixel pixel) {
        // Adds up the differences of the three channels and leaves room for rounding: 3 off in
        // each makes 9 and is still sky, 4 off in each makes 12 and is not.
        return std::abs(pixel.r - sky.r) + std::abs(pixel.g - sky.g) + std::abs(pixel.b - sky.b) < 12;
    };

    auto banner = BannerView::create("banner", AdSize::banner(), AdPosition::Bottom);
    banner->loadAd(AdRequest{});
    banner->show();
    runFor(0.6);
    testsupport::drawFrame(engine, *backend, "advert_banner");
    // Pixel positions are shares of the screen measured from the top, so 0.99 is close to the
    // bottom edge.
    EXPECT_FALSE(isSky(testsupport::pixelAt(*backend, 0.5f, 0.99f))) << "the strip lies at the bottom";
    EXPECT_TRUE(isSky(testsupport::pixelAt(*backend, 0.5f, 0.5f)));
    // On a canvas 1920 high this is 170 units above the bottom, about 0.91 of the way down. Sky
    // there shows that the strip stays lower than that.
    EXPECT_TRUE(isSky(testsupport::pixelAt(*backend, 0.5f, 1 - 170.0f / 1920)));

    auto interstitial = loadFilled<InterstitialAd>("interstitial");
    interstitial->show();
    runFor(1);
    testsupport::drawFrame(engine, *backend, "advert_interstitial");
    for (float y : {0.02f, 0.5f, 0.98f})
        EXPECT_FALSE(isSky(testsupport::pixelAt(*backend, 0.5f, y))) << "covers the screen at " << y;
    // With the second before it this makes 3.1 s, past the close delay, so the button is there to
    // tap.
    runFor(2.1);
    tap("HouseAdverts/Interstitial/CloseButton");

    auto rewarded = loadFilled<RewardedAd>("rewarded");
    rewarded->show([](const AdReward&) {});
    runFor(2);
    testsupport::drawFrame(engine, *backend, "advert_rewarded");
    EXPECT_FALSE(isSky(testsupport::pixelAt(*backend, 0.5f, 0.5f)));
    // Together with the 2 s above this reaches 5.2 s, the time that earns the reward in the
    // rewarded test, so the second picture shows the finished state.
    runFor(3.2);
    testsupport::drawFrame(engine, *backend, "advert_rewarded_earned");
    tap("HouseAdverts/Rewarded/CloseButton");

    auto appOpen = loadFilled<AppOpenAd>("app-open");
    appOpen->show();
    // Waits past the close delay here too, so that the picture shows the advert at rest with its
    // close button.
    runFor(3.1);
    testsupport::drawFrame(engine, *backend, "advert_app_open");
    EXPECT_FALSE(isSky(testsupport::pixelAt(*backend, 0.5f, 0.5f)));
}
