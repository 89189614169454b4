#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
class ScriptDriver;
} // namespace engine
namespace render {
class SdlBackend;
enum class RendererChoice;
} // namespace render

namespace app {

// The program: sets up the data folders, the log, the settings store, the backend (a window or
// offscreen) and the engine, then runs frames until the player quits or the script ends.
class App {
public:
    explicit App(Options options);
    ~App();

    // Returns the process exit code.
    int run();

    // One whole frame: input, the engine's frame, audio, and drawing when a window shows it.
    // The browser build calls this once per animation frame.
    void frame(double seconds);

    // Everything `run` does before its first frame; false (with the reason logged) when the game
    // cannot start. For a host that drives the frames itself (the browser build).
    bool setUp();
    // Runs one automation command line (see ScriptDriver) and returns its one-line JSON answer.
    // The browser build hands this to the page's scripts.
    std::string command(const std::string& line);
    // The running engine; valid after a successful `setUp`.
    engine::Engine& engine() { return *engine_; }
    // Whether the last `frame` presented a new picture: a host that drives the frames itself may
    // let them rest only after a frame that showed nothing new (and with no work due).
    bool presentedLastFrame() const { return presented_; }

private:
    // The analytics client's settings and the notification store.
    void setUpServices();
    // The daily game's server: --server, else BINGO_SERVER_URL; empty for none.
    std::string serverAddress() const;
    render::RendererChoice rendererChoice() const;
    int runScript();
    int runInteractive();
    // What the window shows, as a PNG.
    bool screenshot(const std::filesystem::path& file);
    // `resize WIDTH HEIGHT`: the window (or the offscreen surface) takes that size.
    void addResizeCommand(engine::ScriptDriver& driver);

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<render::SdlBackend> backend_;
    // Made at the first `command`.
    std::unique_ptr<engine::ScriptDriver> commandDriver_;
    // Off while `command` runs frames.
    bool drawFrames_ = true;
    // The run time (unscaled seconds) of the next notification due check.
    double nextNotificationCheck_ = 0;
    // The fingerprint of the picture on screen, and whether the last frame presented a new one.
    std::uint64_t shownFingerprint_ = 0;
    bool presented_ = false;
    bool pictureShown_ = false; // a frame has been presented
    bool audioOpened_ = false;
};

} // namespace app
