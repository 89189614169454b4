#include "app/App.h"

#include "app/Product.h"
#include "app/Scenes.h"
#include "core/SettingKeys.h"
#include "online/DailyBoardClient.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/render/FrameFingerprint.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NotificationService.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/Clock.h"
#include "platform/system/DataPaths.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/Random.h"
#include "platform/tween/Motions.h"
#include "records/RecordStore.h"
#include "records/RecordsCommands.h"
#include "saving/PlayerDataEraser.h"
#include "saving/SavedGameStore.h"
#include "screens/AccessOptions.h"
#include "screens/GameLanguage.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

namespace app {

namespace {

// No remote-configuration service ships with the game; a deployment names one with
// --remote-config or BINGO_REMOTE_CONFIG_URL.
constexpr std::string_view authoredRemoteConfigAddress = "";

// The collector this build sends its analytics events to; empty: they stay in the local queue.
// A deployment sets one with BINGO_ANALYTICS_URL or --analytics-url.
constexpr std::string_view authoredAnalyticsCollector = "";

// The window redraws at most this often; the software renderer ignores vsync.
constexpr double windowFrameSeconds = 1.0 / 60;
// How often reminders that fall due are looked for.
constexpr double notificationCheckSeconds = 1.0;
// A longer gap (a dragged window, a debugger) counts as this much game time, not more.
constexpr double longestFrameSeconds = 0.1;

} // namespace

App::App(Options options) : options_(std::move(options)) {
    // The platform learns the product's name, folders, environment variables and house adverts
    // before anything runs.
    engine::AppIdentity::set(productIdentity());
    engine::HouseCreative::use(productHouseCreatives());
}

App::~App() {
    commandDriver_.reset();
    engine::HttpClient::instance().cancelAll();
    engine::AnalyticsClient::instance().shutdown();
    // The headless time source reads this app's engine.
    engine::NotificationService::instance().setTimeSource({});
    // The window's backend hands the engine a wake handler and takes it back when it goes: it goes
    // first.
    backend_.reset();
    engine_.reset();
    engine::SettingsStore::instance().close();
    RecordStore::instance().close();
    SavedGameStore::instance().close();
}

int App::run() {
    if (options_.listEvents) {
        if (options_.dataDir)
            engine::DataPaths::useDataDir(*options_.dataDir);
        return engine::AnalyticsClient::printQueue(engine::AnalyticsClient::defaultQueueFile(), std::cout,
                                                   std::cerr);
    }
    if (!setUp())
        return 1;
    if (options_.script || options_.headless)
        return runScript();
    return runInteractive();
}

bool App::setUp() {
    if (options_.dataDir)
        engine::DataPaths::useDataDir(*options_.dataDir);
    engine::Log::openFile(engine::DataPaths::logFile());
    engine::Log::info(
        fmt::format("bingo {} starting{}", BINGO_VERSION, options_.headless ? " headless" : ""));
    // An erase of the player's data that was cut short is finished before anything opens.
    PlayerDataEraser::finishInterruptedErase();
    engine::SettingsStore::instance().open(engine::DataPaths::settingsFile());
    if (options_.reducedMotionPreferred &&
        !engine::SettingsStore::instance().hasKey(SettingKeys::ReducedMotion))
        engine::SettingsStore::instance().setInt(SettingKeys::ReducedMotion, 1);
    GameLanguage::Apply(options_.language);
    RecordStore::instance().open(RecordStore::DefaultFile());
    SavedGameStore::instance().open(SavedGameStore::defaultFile());
    if (options_.seed)
        engine::Random::seed(*options_.seed);
    setUpServices();

    // Headless runs record links instead of opening a browser, and play no sound.
    engine::LinkOpener::setLaunchEnabled(!options_.headless);
    engine_ = std::make_unique<engine::Engine>();
    engine::RemoteConfigSettings remoteConfig;
    const std::string& server = DailyBoardClient::instance().serverUrl();
    remoteConfig.address = engine::RemoteConfigClient::resolveAddress(
        server.empty() ? std::string(authoredRemoteConfigAddress) : server + "/v1/config",
        options_.remoteConfig);
    remoteConfig.cacheFile = engine::DataPaths::dataFolder() / "remote-config.json";
    engine::RemoteConfigClient::instance().configure(std::move(remoteConfig));
    backend_ =
        options_.headless
            ? render::SdlBackend::createOffscreen(*engine_, options_.width, options_.height)
            : render::SdlBackend::createWindow(*engine_, options_.width, options_.height, rendererChoice());
    if (!backend_) {
        std::cerr << "bingo: could not open " << (options_.headless ? "the offscreen renderer" : "a window")
                  << " (see the log); try --headless\n";
        return false;
    }

    registerScenes(*engine_, options_);
    int first = options_.scene.value_or(0);
    if (!engine_->hasScene(first)) {
        engine::Log::error(fmt::format("Scene {} is not in this build; opening scene 0", first));
        first = 0;
    }
    engine_->loadScene(first);
    return true;
}

render::RendererChoice App::rendererChoice() const {
    if (options_.renderer == "software")
        return render::RendererChoice::Software;
    if (options_.renderer == "accelerated")
        return render::RendererChoice::Accelerated;
    return render::RendererChoice::Automatic;
}

std::string App::serverAddress() const {
    if (options_.server)
        return *options_.server;
    const std::string variable = engine::AppIdentity::current().environmentVariable("SERVER_URL");
    const char* named = std::getenv(variable.c_str());
    if (!named || !*named)
        return {};
    if (const auto problem = engine::HttpClient::urlProblem(named)) {
        engine::Log::warning(fmt::format("{} is not used: {}", variable, *problem));
        return {};
    }
    return named;
}

void App::setUpServices() {
    // A named daily-game server is also the default collector, configuration service and feeds.
    const std::string server = serverAddress();
    DailyBoardClient::instance().configure(server);
    const std::string collector =
        server.empty() ? std::string(authoredAnalyticsCollector) : server + "/v1/events";
    engine::AnalyticsSettings analytics;
    analytics.collectorUrl = engine::AnalyticsClient::collectorAddress(collector, options_.analyticsUrl);
    analytics.queueFile = engine::AnalyticsClient::defaultQueueFile();
    engine::AnalyticsClient::instance().configure(std::move(analytics));
    // Nothing is uploaded before the consent step has said whether the player must answer first.
    engine::AnalyticsClient::instance().setUploadConsent(engine::AnalyticsUploadConsent::Pending);

    engine::NotificationService& notifications = engine::NotificationService::instance();
    // A headless run steps time faster than the wall clock: its notifications follow the run's own
    // time, counted from the moment it started. A window shows them on the desktop.
    if (options_.headless) {
        const auto startedAt = engine::Clock::now();
        notifications.setTimeSource([this, startedAt] {
            const double elapsed = engine_ ? engine_->time().unscaledTime : 0.0;
            return startedAt + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                   std::chrono::duration<double>(elapsed));
        });
    }
    notifications.setDesktopEnabled(!options_.headless);
    notifications.open(engine::NotificationService::defaultFile());
}

void App::frame(double seconds) {
    // The player's reduced-motion option, as stored now (read again only after a settings change).
    tween::setReducedMotion(AccessOptions::Current().reducedMotion);
    // The sound device opens in the frame after the first picture is up, so that loading the
    // mixer does not delay that picture; music that started meanwhile carries on on the device.
    if (!options_.headless && !audioOpened_ && pictureShown_) {
        audioOpened_ = true;
        engine::AudioSystem::useDevice(engine::MixerAudioDevice::open());
    }
    backend_->pollEvents(*engine_);
    engine_->runFrame(seconds);
    engine::AnalyticsClient::instance().poll();
    // Due checks once a second of real (or, headless, run) time are plenty for notifications.
    if (engine_->time().unscaledTime >= nextNotificationCheck_) {
        nextNotificationCheck_ = engine_->time().unscaledTime + notificationCheckSeconds;
        engine::NotificationService::instance().poll();
    }
    engine::AudioSystem::update(seconds);
    presented_ = false;
    // Frames run by `command` are not drawn: the host draws its next frame as usual.
    if (!options_.headless && drawFrames_) {
        // Drawn and presented only when the picture differs from the one on screen (or the
        // window asks for it again): an idle screen costs no drawing.
        render::FrameFingerprint fingerprint;
        render::SceneRenderer::render(*engine_, fingerprint);
        bool redraw = backend_->takeRedrawRequest();
        if (redraw || fingerprint.value() != shownFingerprint_) {
            backend_->beginFrame();
            render::SceneRenderer::render(*engine_, backend_->painter());
            backend_->present();
            shownFingerprint_ = fingerprint.value();
            presented_ = true;
            pictureShown_ = true;
        }
    }
}

bool App::screenshot(const std::filesystem::path& file) {
    backend_->beginFrame();
    render::SceneRenderer::render(*engine_, backend_->painter());
    bool saved = backend_->savePng(file);
    if (!options_.headless) {
        backend_->present();
        // What is shown now is this picture, whatever the fingerprint of the last frame was.
        render::FrameFingerprint fingerprint;
        render::SceneRenderer::render(*engine_, fingerprint);
        shownFingerprint_ = fingerprint.value();
        pictureShown_ = true;
    }
    return saved;
}

void App::addResizeCommand(engine::ScriptDriver& driver) {
    driver.addCommand("resize", [this](const std::vector<std::string>& words) {
        static constexpr int largest = 8192;
        auto side = [](const std::string& word) {
            int value = 0;
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            if (error != std::errc() || end != word.data() + word.size() || value < 1 || value > largest)
                throw std::invalid_argument(
                    fmt::format("'{}' is not a size from 1 to {} pixels", word, largest));
            return value;
        };
        if (words.size() != 2)
            throw std::invalid_argument("usage: resize WIDTH HEIGHT");
        const int width = side(words[0]);
        const int height = side(words[1]);
        if (!backend_->resize(*engine_, width, height))
            throw std::invalid_argument(fmt::format("could not resize to {}x{}", width, height));
        return nlohmann::json{{"width", width}, {"height", height}};
    });
}

int App::runScript() {
    engine::ScriptDriver driver(*engine_,
                                {[this](double step) { frame(step); },
                                 [this](const std::filesystem::path& file) { return screenshot(file); }},
                                options_.step);
    AddRecordsCommands(driver);
    addResizeCommand(driver);
    int result = 0;
    const std::string source = options_.script.value_or("-");
    if (source == "-") {
        result = driver.run(std::cin, std::cout);
    } else {
        std::ifstream file(source);
        if (!file) {
            std::cerr << "bingo: cannot read the script '" << source << "'\n";
            return 2;
        }
        result = driver.run(file, std::cout);
    }
    if (result != 0 || options_.headless || engine_->quitRequested())
        return result;
    return runInteractive();
}

std::string App::command(const std::string& line) {
    if (!commandDriver_) {
        commandDriver_ = std::make_unique<engine::ScriptDriver>(
            *engine_,
            engine::ScriptDriver::Hooks{
                [this](double step) { frame(step); },
                [this](const std::filesystem::path& file) { return screenshot(file); }},
            options_.step);
        AddRecordsCommands(*commandDriver_);
        addResizeCommand(*commandDriver_);
    }
    // The frames a command runs (`advance 5` is 300 of them) are not drawn: the host draws its
    // next frame as usual.
    drawFrames_ = false;
    bool failed = false;
    std::string answer = commandDriver_->execute(line, failed).dump();
    drawFrames_ = true;
    return answer;
}

int App::runInteractive() {
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    // How long the loop chose to sleep before this frame: that time is game time too.
    double slept = 0;
    while (!engine_->quitRequested()) {
        auto frameStart = Clock::now();
        double elapsed = std::chrono::duration<double>(frameStart - previous).count();
        previous = frameStart;
        frame(std::min(elapsed, longestFrameSeconds + slept));
        slept = 0;
        // Asked to quit in this frame (the window closed, SIGTERM): no sleep, however long.
        if (engine_->quitRequested())
            break;
        double idle = engine_->secondsUntilWork();
        if (presented_ || idle <= 0) {
            // Something moves: the next frame comes one frame time after this one began.
            auto busy = Clock::now() - frameStart;
            auto budget = std::chrono::duration<double>(windowFrameSeconds);
            if (busy < budget)
                std::this_thread::sleep_for(budget - busy);
            continue;
        }
        // Nothing moves: sleep until an event, posted work or the next timer. Reminders falling due
        // meanwhile are checked once a second without running a frame, which would redraw the
        // screen's fingerprint for nothing.
        const auto sleepStart = Clock::now();
        const double wait = std::max(windowFrameSeconds, idle);
        for (;;) {
            const double left = wait - std::chrono::duration<double>(Clock::now() - sleepStart).count();
            if (left <= 0 || backend_->waitForEvents(std::min(left, notificationCheckSeconds)))
                break;
            engine::NotificationService::instance().poll();
        }
        slept = std::chrono::duration<double>(Clock::now() - sleepStart).count();
    }
    engine::Log::info("bingo quitting");
    return 0;
}

} // namespace app
