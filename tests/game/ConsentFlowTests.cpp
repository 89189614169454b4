/*
 * Drives the start-up consent step frame by frame against the house providers and checks when
 * adverts start, when the form appears and when analytics events may leave the device.
 * ConsentWorld installs the providers, builds the advertising components in its own engine, and
 * then lets a test step frames, tap objects and read the log. Outcomes are judged by exact log
 * lines and by which house objects exist in the scene. The store, game services, log, providers
 * and analytics client are process-wide, so state is reset around the cases, and providers go in
 * before the first frame because the consent request runs with the frames.
 */
#include "ads/AdsManager.h"
#include "ads/AdvertisingSetup.h"
#include "ads/ConsentManager.h"
#include "core/GameServices.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/consent/ConsentInformation.h"
#include "platform/consent/HouseConsentProvider.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SdlBackend.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/store/SettingsStore.h"
#include "screens/authoring/MenuScene.h"
#include "screens/authoring/StartupScene.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Screenshots.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

using engine::Log;
using engine::Object;

namespace {

constexpr double frame = 1.0 / 60;

// The start-up object with the advertising components as the start-up scene authors them, over a
// house consent provider in `country` and a fresh house advert provider.
class ConsentWorld {
public:
    // Process-wide state is cleared first, then the providers go in, and the components are added
    // last. `beforeStart` sees the finished components while no frame has run yet, so it can still
    // change what the consent request will be built from.
    explicit ConsentWorld(engine::HouseConsentSettings consent, bool answeredBefore = false,
                          const std::function<void(Object&)>& beforeStart = {}) {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        Log::clearRecent();
        consentProvider = std::make_shared<engine::HouseConsentProvider>(std::move(consent));
        // The answer is recorded before any consent request is made, so the flow finds it as one
        // left by an earlier run.
        if (answeredBefore)
            consentProvider->recordChoice(true);
        engine::ConsentInformation::useProvider(consentProvider);
        engine::Advertising::useProvider(adProvider);
        configs = &engine.keptRoot().createChild("GameConfigs");
        addAdvertisingComponents(*configs);
        if (beforeStart)
            beforeStart(*configs);
    }
    // This body runs before the members are destroyed, so the engine and both providers still
    // exist while the process-wide slots are emptied for the next case.
    ~ConsentWorld() {
        engine::ConsentInformation::useProvider(nullptr);
        engine::Advertising::useProvider(nullptr);
        GameServices::Reset();
        engine::SettingsStore::instance().close();
    }
    // A copy would hold a `configs` pointer into another world's engine, and its destructor would
    // reset the process-wide state a second time.
    ConsentWorld(const ConsentWorld&) = delete;
    ConsentWorld& operator=(const ConsentWorld&) = delete;

    // Adding 1/60 repeatedly can end a hair under the target and cost one frame too many; the 1e-9
    // margin absorbs that. `runFor(1)` is 60 frames and `runFor(3)` is 180.
    void runFor(double seconds) {
        for (double ran = 0; ran < seconds - 1e-9; ran += frame)
            engine.runFrame(frame);
    }
    // A missing object and an inactive one both give false. Tests that need the object not to
    // exist at all compare `findObject` with null instead.
    bool shown(std::string_view path) {
        Object* object = engine.findObject(path);
        return object && object->activeInHierarchy();
    }
    // Press and release are queued together at the object's centre and one frame is run to handle
    // them. A missing object fails the test, but the assertion returns only from `tap`, so the
    // caller carries on.
    void tap(std::string_view path) {
        Object* object = engine.findObject(path);
        ASSERT_NE(object, nullptr) << path;
        const engine::Vec2 centre = object->worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        engine.runFrame(frame);
    }
    // Calls of `InitializeAds`: the ones that started the SDK and the ones it turned away.
    static int initialisations() {
        // Refused requests are counted too, so a result of 1 proves that nothing asked a second
        // time, not merely that the SDK started once. The count covers the log since it was last
        // cleared, which the constructor does.
        const auto lines = Log::recentLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Log::Line& line) {
            return line.text == "Advertising SDK initialised." ||
                   line.text == "Adverts are initialised already; ignoring another request";
        }));
    }
    // Level and whole text must both match; a fragment of the line is not enough.
    static bool logged(Log::Level level, std::string_view line) {
        const auto lines = Log::recentLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const Log::Line& kept) { return kept.level == level && kept.text == line; });
    }
    // Dereferenced without a check: it relies on `addAdvertisingComponents` having put a
    // ConsentManager on `configs`.
    ConsentManager& consent() const { return *configs->getComponent<ConsentManager>(); }

    // Declared first and therefore destroyed last, after the providers' pointers held here.
    // `configs` points to an object under this engine's kept root and does not own it.
    engine::Engine engine;
    // Kept here so that a test can read back the last request the flow made.
    std::shared_ptr<engine::HouseConsentProvider> consentProvider;
    std::shared_ptr<engine::HouseAdProvider> adProvider = std::make_shared<engine::HouseAdProvider>();
    Object* configs = nullptr;
};

constexpr auto Info = Log::Level::Info;
constexpr auto Error = Log::Level::Error;

} // namespace

TEST(ConsentFlow, EveryPathWithoutAFormInitialisesAdvertsOnce) {
    struct Case {
        const char* name;
        engine::HouseConsentSettings settings;
        bool answeredBefore;
        Log::Level level;
        const char* line;
    };
    // The settings are filled by position: the country, then flags that make the information
    // update, the loading of the form and the showing of the form fail, in that order. {"GB",
    // false, true} thus updates normally and fails at loading.
    const std::vector<Case> cases{
        {"update error",
         {"DE", true},
         false,
         Error,
         "Consent information update failed: The consent information could not be updated."},
        {"no form outside the EEA", {"US"}, false, Info, "No consent form required; initialising adverts"},
        {"answered on an earlier run",
         {"DE"},
         true,
         Info,
         "Consent not required or already obtained; initialising adverts"},
        {"form load error",
         {"GB", false, true},
         false,
         Error,
         "Consent form failed to load: The consent form could not be loaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentWorld world(c.settings, c.answeredBefore);
        // Building the world must not start adverts by itself; whatever is counted later comes
        // from the frames.
        EXPECT_EQ(ConsentWorld::initialisations(), 0);
        world.runFor(3);
        EXPECT_TRUE(ConsentWorld::logged(c.level, c.line));
        EXPECT_EQ(ConsentWorld::initialisations(), 1);
        EXPECT_FALSE(world.shown("HouseConsentForm"));
        // The banner is expected in the error cases as well: a failed update or form load does not
        // hold adverts back.
        EXPECT_TRUE(world.shown("HouseAdverts/Banner"));
        EXPECT_FALSE(ConsentWorld::logged(Info, "Showing the consent form"));
    }
}

// Both buttons must release the adverts exactly once. The status afterwards is "Obtained" for
// either, so it says that the player has answered, not that they agreed.
TEST(ConsentFlow, AdvertsWaitForThePlayersAnswerToTheForm) {
    for (const char* button : {"ConsentButton", "DoNotConsentButton"}) {
        SCOPED_TRACE(button);
        ConsentWorld world({"FR"});
        world.runFor(10);
        EXPECT_TRUE(ConsentWorld::logged(Info, "Showing the consent form"));
        ASSERT_TRUE(world.shown("HouseConsentForm"));
        EXPECT_EQ(world.consent().inspect()["consentStatus"], "Required");
        // Nothing is shown or loaded before the answer, whatever the game asks for.
        AdsManager::instance->RequestInterstitial();
        // Gives the interstitial request two seconds, 120 frames, in which a load that ignored the
        // missing answer would show up.
        world.runFor(2);
        AdsManager::instance->ShowInterstitialAd();
        EXPECT_EQ(ConsentWorld::initialisations(), 0);
        // Compared with null rather than through `shown`, so that even a hidden advert object
        // fails the test.
        EXPECT_EQ(world.engine.findObject("HouseAdverts/Banner"), nullptr);
        EXPECT_EQ(world.engine.findObject("HouseAdverts/Interstitial"), nullptr);

        world.tap(std::string("HouseConsentForm/Panel/") + button);
        world.runFor(2);
        EXPECT_FALSE(world.shown("HouseConsentForm"));
        EXPECT_EQ(ConsentWorld::initialisations(), 1);
        EXPECT_TRUE(world.shown("HouseAdverts/Banner"));
        EXPECT_EQ(world.consent().inspect()["consentStatus"], "Obtained");
    }
}

TEST(ConsentFlow, AFormThatFailsToShowStillInitialisesAdvertsOnce) {
    // Only the last flag is set: update and load succeed, so the flow gets as far as announcing
    // the form before the error arrives.
    ConsentWorld world({"IT", false, false, true});
    world.runFor(3);
    EXPECT_TRUE(ConsentWorld::logged(Info, "Showing the consent form"));
    EXPECT_TRUE(
        ConsentWorld::logged(Error, "Consent form failed to show: The consent form could not be shown."));
    EXPECT_EQ(ConsentWorld::initialisations(), 1);
}

TEST(ConsentFlow, DebugGeographyIsRequestedOnlyWithATestDevice) {
    struct Case {
        const char* name;
        bool hasSettings;
        bool enable;
        bool withDevice;
        bool debug;
    };
    // The columns are settings present, debug switched on, device id given, and the expected
    // result. Debug mode needs the first three together; each of the other rows lacks one of them.
    const std::vector<Case> cases{
        {"switched on with the device", true, true, true, true},
        {"switched on without a device", true, true, false, false},
        {"switched off", true, false, true, false},
        {"no settings", false, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsentWorld world({"US"}, false, [&](Object& configs) {
            // Stays null in the "no settings" case, where the row's other two switches have no
            // effect.
            std::shared_ptr<ConsentSettings> settings;
            if (c.hasSettings) {
                settings = std::make_shared<ConsentSettings>();
                settings->enableDebugGeography = c.enable;
                // The house provider's id for this device, as a developer copies it from the log.
                settings->testDeviceId = c.withDevice ? engine::HouseConsentProvider().deviceId() : "";
            }
            configs.getComponent<ConsentManager>()->consentSettings = settings;
        });
        world.runFor(1);
        EXPECT_EQ(ConsentWorld::logged(
                      Info, "Consent debug mode on: the EEA consent form is forced for the test device"),
                  c.debug);
        const auto& request = world.consentProvider->lastRequest();
        // The optional must hold a request before it is dereferenced below, so a flow that made
        // none stops the test here.
        ASSERT_TRUE(request.has_value());
        EXPECT_FALSE(request->tagForUnderAgeOfConsent);
        EXPECT_EQ(request->consentDebugSettings.has_value(), c.debug);
        // Outside the EEA, only the forced geography brings the form.
        EXPECT_EQ(world.shown("HouseConsentForm"), c.debug);
        // With the geography forced, the unanswered form keeps the count at 0; without it, a US
        // player needs no form and adverts start at once.
        EXPECT_EQ(ConsentWorld::initialisations(), c.debug ? 0 : 1);
    }
}

// A first launch in a consent region, over the real scenes: the form covers the start-up screen and
// stays up while the menu loads under it; the banner comes once the player has answered.
TEST(ConsentFlow, FirstLaunchInAConsentRegionAsThePlayerSeesIt) {
    // The same resets as in ConsentWorld, done by hand because here the start-up scene supplies
    // the components itself.
    engine::SettingsStore::instance().close();
    GameServices::Reset();
    Log::clearRecent();
    engine::ConsentInformation::useProvider(
        std::make_shared<engine::HouseConsentProvider>(engine::HouseConsentSettings{"DE"}));
    engine::Advertising::useProvider(std::make_shared<engine::HouseAdProvider>());
    {
        // Lives in an inner block so that the engine and its scenes are gone before the providers
        // are removed below.
        engine::Engine engine;
        auto backend = render::SdlBackend::createOffscreen(engine);
        ASSERT_NE(backend, nullptr);
        // The later checks of the active scene use these indices: 0 is the start-up, 1 the menu.
        engine.registerScene(0, buildStartupScene);
        engine.registerScene(1, buildMenuScene);
        engine.loadScene(0);
        auto runFor = [&](double seconds) {
            for (double ran = 0; ran < seconds - 1e-9; ran += frame)
                engine.runFrame(frame);
        };
        runFor(1);
        ASSERT_NE(engine.findObject("HouseConsentForm"), nullptr);
        testsupport::drawFrame(engine, *backend, "consent_over_startup");
        // The form covers the app: the start-up stands still under it, and the back key goes to
        // the form, which takes it without closing.
        runFor(3);
        // Four seconds have passed in total, and the start-up has still not moved on to the menu.
        EXPECT_EQ(engine.activeSceneIndex(), 0);
        engine.pushInput({engine::InputEvent::Kind::Back, {}});
        engine.runFrame(frame);
        EXPECT_FALSE(engine.backKeyPressed());
        EXPECT_FALSE(engine.quitRequested());
        ASSERT_NE(engine.findObject("HouseConsentForm"), nullptr);
        EXPECT_EQ(engine.findObject("HouseAdverts/Banner"), nullptr);

        Object* consent = engine.findObject("HouseConsentForm/Panel/ConsentButton");
        ASSERT_NE(consent, nullptr);
        const engine::Vec2 centre = consent->worldRect().center();
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        runFor(3);
        EXPECT_EQ(engine.activeSceneIndex(), 1);
        EXPECT_EQ(engine.findObject("HouseConsentForm"), nullptr);
        Object* banner = engine.findObject("HouseAdverts/Banner");
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->activeInHierarchy());
        testsupport::drawFrame(engine, *backend, "menu_with_banner");
        // The counter reads the process's log, cleared at the top of this test, so it works
        // without a ConsentWorld.
        EXPECT_EQ(ConsentWorld::initialisations(), 1);
    }
    engine::ConsentInformation::useProvider(nullptr);
    engine::Advertising::useProvider(nullptr);
    GameServices::Reset();
}

namespace {

// A collector on loopback that accepts every upload and keeps the event names.
class NameCollector {
public:
    NameCollector() {
        // The handler runs on the server's side while the test thread reads the names, hence the
        // mutex. The lock spans the whole batch, so a reader cannot see half an upload, and the
        // reply is set only after the names are stored.
        server.routes().Post("/collect",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 const nlohmann::json body = nlohmann::json::parse(request.body);
                                 std::lock_guard lock(mutex);
                                 for (const auto& event : body.at("events"))
                                     names.push_back(event.at("name").get<std::string>());
                                 response.set_content("{}", "application/json");
                             });
        server.start();
        // Waits until the server is listening, so that the first upload cannot arrive too early.
        while (!server.routes().is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Returns a copy made under the lock, which the caller can compare while uploads go on.
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex);
        return names;
    }
    std::string url() const { return server.url("/collect"); }

private:
    mutable std::mutex mutex;
    std::vector<std::string> names;
    // Declared last, so it is destroyed first, while the mutex and the names its handler uses
    // still exist.
    testsupport::LoopbackServer server;
};

} // namespace

// The process's analytics client on a scratch queue with a local collector, holding uploads as
// the app does at start-up until the consent step has run.
TEST(ConsentFlow, AnalyticsUploadsFollowTheConsentAnswer) {
    struct Case {
        const char* country;
        const char* button; // the answer given on the form; none where no form is shown
        std::vector<std::string> uploaded;
        std::size_t queuedAfter;
    };
    // After a refusal nothing is uploaded and the queue is empty too: the two waiting events are
    // dropped, and the one logged afterwards is not kept.
    const std::vector<Case> cases{
        {"US", nullptr, {"app_open", "Bingo_Game_Start_1", "Bingo_Game_Start_2"}, 0},
        {"DE", "ConsentButton", {"app_open", "Bingo_Game_Start_1", "Bingo_Game_Start_2"}, 0},
        {"DE", "DoNotConsentButton", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + (c.button ? c.button : "no form"));
        NameCollector collector;
        testsupport::ScratchFolder folder;
        ConsentWorld world({c.country});
        engine::AnalyticsClient& client = engine::AnalyticsClient::instance();
        engine::AnalyticsSettings settings;
        settings.collectorUrl = collector.url();
        settings.queueFile = folder / "analytics.sqlite3";
        client.configure(settings);
        // Set before any frame runs; later, it could overwrite the answer that the consent step
        // had already passed on.
        client.setUploadConsent(engine::AnalyticsUploadConsent::Pending);
        bool checked = false;
        client.checkAndFixDependenciesAsync([&](const engine::AnalyticsDependencyResult&) {
            client.setAnalyticsCollectionEnabled(true);
            client.logEvent(engine::AnalyticsClient::appOpenEvent);
            checked = true;
        });
        // The callback captures locals by reference, so the test waits for it here; it also puts
        // `app_open` ahead of the game events.
        ASSERT_TRUE(testsupport::runFramesUntil(world.engine, [&] { return checked; }));
        client.logEvent("Bingo_Game_Start_1");
        auto pollFor = [&](double seconds) {
            for (double ran = 0; ran < seconds; ran += frame) {
                client.poll();
                world.engine.runFrame(frame);
            }
        };
        pollFor(1);
        if (c.button) {
            // The form waits for the answer: the events stay on the device until then.
            ASSERT_TRUE(world.shown("HouseConsentForm"));
            pollFor(1);
            client.poll();
            EXPECT_FALSE(client.uploading());
            EXPECT_TRUE(collector.received().empty());
            // The two are `app_open` and `Bingo_Game_Start_1`.
            EXPECT_EQ(client.queuedCount(), 2u);
            world.tap(std::string("HouseConsentForm/Panel/") + c.button);
        }
        client.logEvent("Bingo_Game_Start_2");
        pollFor(1);
        // For a refusal the expected size is 0, so this ends as soon as no upload is running.
        // Using >= lets surplus events through to the exact comparison below instead of timing
        // out.
        ASSERT_TRUE(testsupport::runFramesUntil(world.engine, [&] {
            client.poll();
            return !client.uploading() && collector.received().size() >= c.uploaded.size();
        }));
        // Half a second more gives a late or repeated upload the chance to arrive and break the
        // comparison, which checks order as well as names.
        pollFor(0.5);
        EXPECT_EQ(collector.received(), c.uploaded);
        EXPECT_EQ(client.queuedCount(), c.queuedAfter);
        // The client is a singleton that outlives this case, so it is shut down before the scratch
        // folder with its queue file and the collector are destroyed.
        client.shutdown();
    }
}
