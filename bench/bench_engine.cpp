// Measures the engine against its floor: a bare SDL2 program that draws the same picture (300
// sprites and 60 texts, headless, software renderer, 540x960). Prints, for each figure, the
// engine's value, the bare program's value and their ratio:
//   - the time of one headless frame (engine: frame logic plus drawing the object tree);
//   - the time from starting a process to its first drawn frame;
//   - the peak resident memory of a process that draws 120 frames.
// The start-up and memory figures come from child processes (this program run with --child).

#include "bench/FloorScene.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds the same picture twice, once as an engine object tree and once with plain SDL, and
// compares the cost of the two. Both scene types offer `ready` and `frame`, so the same templates
// time them and run them as children. `main` times each scene in its own process first, one after
// the other, then spawns itself once per scene. A child reports over its standard output: one line
// after its first frame, which stops the parent's start-up clock, and one with its peak memory at
// the end.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using floor_scene::BareScene;
using floor_scene::height;
using floor_scene::spriteCount;
using floor_scene::spriteName;
using floor_scene::spritePlace;
using floor_scene::textCount;
using floor_scene::textPlace;
using floor_scene::width;

// The table's label in `main` spells out 300, so the two must change together.
constexpr int timedFrames = 300;
constexpr int childFrames = 120;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// --- the engine ---

class EngineScene {
public:
    EngineScene() {
        engine::Log::setStandardErrorEnabled(false);
        backend_ = render::SdlBackend::createOffscreen(engine_, width, height);
        engine::Object& root = engine_.sceneRoot();
        // The scene is laid out 1080 units wide, so a pixel is 1080 / 540 = 2 units and a 40-pixel
        // sprite becomes 80 units.
        float unitsPerPixel = 1080.0f / width;
        // Anchor and pivot both sit at the parent's top left corner, with y growing upwards, hence
        // the minus sign. Sprite 1, at pixel (37, 53), gets the anchored position (74, -106).
        auto placeAt = [&](engine::Object& object, SDL_FRect place) {
            object.rect().anchorMin = object.rect().anchorMax = {0, 1};
            object.rect().pivot = {0, 1};
            object.rect().sizeDelta = {place.w * unitsPerPixel, place.h * unitsPerPixel};
            object.setAnchoredPosition({place.x * unitsPerPixel, -place.y * unitsPerPixel});
        };
        // One lookup shared by all the images, as the bare scene draws all its sprites from one
        // texture.
        auto sprite = render::SpriteLibrary::get(spriteName);
        for (int i = 0; i < spriteCount; ++i) {
            engine::Object& object = root.createChild(fmt::format("Sprite{}", i));
            placeAt(object, spritePlace(i));
            object.addComponent<engine::Image>().sprite = sprite;
        }
        for (int i = 0; i < textCount; ++i) {
            engine::Object& object = root.createChild(fmt::format("Text{}", i));
            placeAt(object, textPlace(i));
            auto& text = object.addComponent<engine::Text>();
            text.text = fmt::format("Ball {}", i + 1);
            // The bare scene opens its font at size 28 in pixels of the frame; here that is 56
            // units.
            text.fontSize = 28 * unitsPerPixel;
        }
    }

    bool ready() const { return backend_ != nullptr; }

    void frame() {
        // A fixed step rather than real elapsed time, so the animation and logic advance equally
        // however fast the machine draws.
        engine_.runFrame(1.0 / 60);
        backend_->beginFrame();
        render::SceneRenderer::render(engine_, backend_->painter());
        backend_->present();
    }

private:
    // Declared before the backend, which is created from it, so that it is destroyed after it.
    engine::Engine engine_;
    std::unique_ptr<render::SdlBackend> backend_;
};

// The ten frames drawn first stay out of the mean, so one-time work does not weigh on it.
template <class Scene> double meanFrameMilliseconds(Scene& scene) {
    for (int i = 0; i < 10; ++i)
        scene.frame(); // warm the caches
    auto start = Clock::now();
    for (int i = 0; i < timedFrames; ++i)
        scene.frame();
    return millisecondsSince(start) / timedFrames;
}

// The high-water mark of this process's resident memory. Read from /proc rather than from
// getrusage: the latter carries the parent's figure across exec.
long peakResidentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kilobytes = 0;
    // Stops at the first matching line; the result stays 0 if there is none.
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes;
}

// Child mode: draw one frame, tell the parent, draw the rest, exit.
template <class Scene> int runChild() {
    Scene scene;
    if (!scene.ready())
        return 1;
    scene.frame();
    std::fputs("first-frame\n", stdout);
    // Standard output is a pipe here and so fully buffered. Without the flush the line would
    // arrive only at exit, and the start-up figure would include all 120 frames.
    std::fflush(stdout);
    // Starts at 1 because one frame is already drawn: 1 + 119 = 120.
    for (int i = 1; i < childFrames; ++i)
        scene.frame();
    std::printf("peak-kb %ld\n", peakResidentKilobytes());
    return 0;
}

// The zeros are what `measureChild` returns when the pipe or the spawn fails.
struct ChildFigures {
    double firstFrameMilliseconds = 0;
    double peakMegabytes = 0;
};

ChildFigures measureChild(const char* self, const char* kind) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    const char* arguments[] = {self, "--child", kind, nullptr};
    pid_t child = 0;
    // Taken just before the spawn, so the figure covers process creation, loading and scene
    // construction as well as the first frame.
    auto start = Clock::now();
    if (posix_spawn(&child, self, &actions, nullptr, const_cast<char**>(arguments), environ) != 0)
        return {};
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the reads below would never see end of file once
    // the child exits.
    close(pipeEnds[1]);
    ChildFigures figures;
    char buffer[64];
    std::string seen;
    ssize_t got = 0;
    // One read may bring part of a line or more than one, so everything is kept in `seen` for the
    // search for the memory figure below.
    while (seen.find('\n') == std::string::npos && (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(got));
    figures.firstFrameMilliseconds = millisecondsSince(start);
    // Reads to end of file before waiting, so the child can't block on a full pipe while the
    // parent waits for it.
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        seen.append(buffer, static_cast<std::size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    long kilobytes = 0;
    // The 8 skips the length of "peak-kb "; "peak-kb 20480" gives 20480 / 1024 = 20 MB.
    if (auto at = seen.find("peak-kb "); at != std::string::npos)
        kilobytes = std::strtol(seen.c_str() + at + 8, nullptr, 10);
    figures.peakMegabytes = static_cast<double>(kilobytes) / 1024.0;
    return figures;
}

// A floor of zero, as after a failed child, prints a ratio of 0 instead of dividing by it.
void printRow(const char* figure, double engineValue, double floorValue, const char* unit) {
    std::printf("%-40s engine %8.2f %-3s  bare SDL2 %8.2f %-3s  ratio %5.2f\n", figure, engineValue, unit,
                floorValue, unit, floorValue > 0 ? engineValue / floorValue : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a driver already chosen in the environment. Both are set before any scene
    // exists, and children inherit them through `environ`.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return std::strcmp(argv[2], "engine") == 0 ? runChild<EngineScene>() : runChild<BareScene>();

    double engineFrame = 0;
    double bareFrame = 0;
    {
        // The block destroys this scene before the bare one starts, so the two never hold SDL at
        // the same time; the bare scene's destructor shuts SDL down.
        EngineScene scene;
        if (!scene.ready()) {
            std::fputs("bench_engine: could not create the offscreen renderer\n", stderr);
            return 1;
        }
        engineFrame = meanFrameMilliseconds(scene);
    }
    {
        BareScene scene;
        if (!scene.ready()) {
            std::fputs("bench_engine: the bare program could not load its sprite or font\n", stderr);
            return 1;
        }
        bareFrame = meanFrameMilliseconds(scene);
    }
    // This path leads to the running program whatever the working directory or `argv[0]`.
    ChildFigures engineChild = measureChild("/proc/self/exe", "engine");
    ChildFigures bareChild = measureChild("/proc/self/exe", "bare");

    std::printf("Headless, software renderer, %dx%d, %d sprites + %d texts\n", width, height, spriteCount,
                textCount);
    printRow("frame time (mean of 300 frames)", engineFrame, bareFrame, "ms");
    printRow("start to first frame", engineChild.firstFrameMilliseconds, bareChild.firstFrameMilliseconds,
             "ms");
    printRow("peak resident memory (120 frames)", engineChild.peakMegabytes, bareChild.peakMegabytes, "MB");
    return 0;
}
