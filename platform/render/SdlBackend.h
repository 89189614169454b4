#pragma once

#include "platform/engine/Input.h"
#include "platform/render/Painter.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
union SDL_Event;

namespace engine {
class Engine;
}

namespace render {

class SdlPainter;

// A rectangle of whole output pixels: x, y is the top-left corner, y grows downwards.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// Which renderer a window draws with. `Automatic` takes the accelerated renderer only where a real
// GPU does the work; where the only OpenGL is an emulation on the CPU, SDL's own software
// renderer costs about half the CPU and a third of the memory.
enum class RendererChoice { Automatic, Software, Accelerated };

// The SDL2 backend: a window (or an offscreen surface), its renderer and painter, and the input
// of the window turned into engine input. The painter draws in pixels of the game area.
//
// A frame with it: `pollEvents`, `engine.runFrame`, `beginFrame`, the scene renderer, then
// `readPixels` or `savePng` if wanted, then `present`.
class SdlBackend {
public:
    // A resizable window, titled with the app's display name, with the renderer chosen (an
    // accelerated one presents with vsync; the software renderer is used when an accelerated one
    // cannot be made). None (and an error line) when there is no display.
    static std::unique_ptr<SdlBackend> createWindow(engine::Engine& engine, int width = 540, int height = 960,
                                                    RendererChoice choice = RendererChoice::Automatic);
    // A surface in memory and the software renderer: no window and no video driver needed.
    static std::unique_ptr<SdlBackend> createOffscreen(engine::Engine& engine, int width = 540,
                                                       int height = 960);
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool offscreen() const { return window_ == nullptr; }
    // Makes the window (or the offscreen surface) `width` x `height` pixels, as a player dragging
    // its edge or turning a phone would, and hands the new size to the engine. An offscreen
    // surface is made anew (its textures with it). False, and the old size kept, when the size
    // cannot be had.
    bool resize(engine::Engine& engine, int width, int height);
    Painter& painter();
    // The game area in output pixels: the whole output, whatever its shape (the game lays itself
    // out for it).
    ScreenArea gameArea() const { return area_; }

    // Hands the window's pending events to the engine: pointer presses, moves and releases (the
    // left mouse button and touches) in canvas units, the back key (Escape, a phone's back key),
    // focus changes, quitting; resizes update the engine's screen size. Offscreen there are none.
    void pollEvents(engine::Engine& engine);

    // Clears the output and points the painter at it.
    void beginFrame();
    void present();

    // True once after the window was exposed, resized or lost its textures (and before the first
    // frame): what it shows must be drawn again, all of it, even if the picture did not change.
    bool takeRedrawRequest();
    // Sleeps until an event arrives, `engine.postToMainThread` wakes the loop, or `seconds` pass;
    // true when an event (or a wake) is waiting. Events are left queued for `pollEvents`.
    // Offscreen it returns false at once.
    bool waitForEvents(double seconds);

    // What the player sees of the frame drawn since `beginFrame`: read it before `present` (a
    // window's back buffer is undefined once presented). RGBA, rows top to bottom.
    std::vector<std::uint8_t> readPixels();
    // A PNG, or an uncompressed bitmap when the file name ends in ".bmp".
    bool savePng(const std::filesystem::path& path);

    // A short rumble of the game controller, if one is connected. A window looks for controllers
    // in the first `pollEvents` after a frame was presented.
    void rumble();

private:
    SdlBackend() = default;

    bool finishCreation(engine::Engine& engine);
    bool makeWindowAndRenderer(int width, int height, bool software);
    void destroyWindowAndRenderer();
    void updateGameArea(engine::Engine& engine);
    void handleEvent(engine::Engine& engine, const SDL_Event& event);
    // Starts SDL's game controller support and opens the first controller connected.
    void startControllers();
    void openController(int deviceIndex);
    void closeController();
    // Window coordinates (mouse) to output pixels.
    std::pair<float, float> windowToOutput(float x, float y) const;
    void pushPointer(engine::Engine& engine, engine::InputEvent::Kind kind, float outputX, float outputY,
                     int pointerId);

    std::uint32_t subsystems_ = 0;
    bool ttfStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlPainter> painter_;
    ScreenArea area_;
    bool presented_ = false; // a frame was presented
    bool controllersStarted_ = false;
    int controllerId_ = -1;                         // joystick instance id of the open game controller
    std::unordered_map<std::int64_t, int> fingers_; // touch finger id -> pointer id
    int nextPointerId_ = 1;                         // 0 is the mouse
    bool redrawRequested_ = true;
    std::uint32_t wakeEvent_ = 0; // the SDL event type that wakes `waitForEvents`
    engine::Engine* wakeEngine_ = nullptr;
};

} // namespace render
