#include "app/App.h"

#include "app/Scenes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/DataPaths.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/Random.h"

#include <chrono>
#include <fmt/format.h>
#include <fstream>
#include <iostream>
#include <thread>

namespace app {

namespace {

// The window redraws at most this often; the software renderer ignores vsync.
constexpr double windowFrameSeconds = 1.0 / 60;
// A longer gap (a dragged window, a debugger) counts as this much game time, not more.
constexpr double longestFrameSeconds = 0.1;

} // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    engine_.reset();
    backend_.reset();
    engine::SettingsStore::instance().close();
}

int App::run() {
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
    engine::SettingsStore::instance().open(engine::DataPaths::settingsFile());
    if (options_.seed)
        engine::Random::seed(*options_.seed);

    // Headless runs record links instead of opening a browser, and play no sound.
    engine::LinkOpener::setLaunchEnabled(!options_.headless);
    engine_ = std::make_unique<engine::Engine>();
    backend_ = options_.headless
                   ? render::SdlBackend::createOffscreen(*engine_, options_.width, options_.height)
                   : render::SdlBackend::createWindow(*engine_, options_.width, options_.height);
    if (!backend_) {
        std::cerr << "bingo: could not open " << (options_.headless ? "the offscreen renderer" : "a window")
                  << " (see the log); try --headless\n";
        return false;
    }
    if (!options_.headless)
        engine::AudioSystem::useDevice(engine::MixerAudioDevice::open());

    registerScenes(*engine_, options_);
    int first = options_.scene.value_or(0);
    if (!engine_->hasScene(first)) {
        engine::Log::error(fmt::format("Scene {} is not in this build; opening scene 0", first));
        first = 0;
    }
    engine_->loadScene(first);
    return true;
}

void App::frame(double seconds) {
    backend_->pollEvents(*engine_);
    engine_->runFrame(seconds);
    engine::AudioSystem::update(seconds);
    if (!options_.headless) {
        backend_->beginFrame();
        render::SceneRenderer::render(*engine_, backend_->painter());
        backend_->present();
    }
}

bool App::screenshot(const std::filesystem::path& file) {
    backend_->beginFrame();
    render::SceneRenderer::render(*engine_, backend_->painter());
    bool saved = backend_->savePng(file);
    if (!options_.headless)
        backend_->present();
    return saved;
}

int App::runScript() {
    engine::ScriptDriver driver(*engine_,
                                {[this](double step) { frame(step); },
                                 [this](const std::filesystem::path& file) { return screenshot(file); }},
                                options_.step);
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

int App::runInteractive() {
    using Clock = std::chrono::steady_clock;
    auto previous = Clock::now();
    while (!engine_->quitRequested()) {
        auto frameStart = Clock::now();
        double elapsed = std::chrono::duration<double>(frameStart - previous).count();
        previous = frameStart;
        frame(std::min(elapsed, longestFrameSeconds));
        auto busy = Clock::now() - frameStart;
        auto budget = std::chrono::duration<double>(windowFrameSeconds);
        if (busy < budget)
            std::this_thread::sleep_for(budget - busy);
    }
    engine::Log::info("bingo quitting");
    return 0;
}

} // namespace app
