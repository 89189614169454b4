#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <memory>

namespace engine {
class Engine;
}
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
    // A browser build would call this once per animation frame.
    void frame(double seconds);

private:
    bool setUp();
    // The analytics client's settings and the notification store.
    void setUpServices();
    render::RendererChoice rendererChoice() const;
    int runScript();
    int runInteractive();
    bool screenshot(const std::filesystem::path& file);

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<render::SdlBackend> backend_;
    // The run time (unscaled seconds) of the next notification due check.
    double nextNotificationCheck_ = 0;
    // The fingerprint of the picture on screen, and whether the last frame presented a new one.
    std::uint64_t shownFingerprint_ = 0;
    bool presented_ = false;
    bool pictureShown_ = false; // a frame has been presented
    bool audioOpened_ = false;
};

} // namespace app
