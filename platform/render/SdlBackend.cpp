#include "platform/render/SdlBackend.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SdlPainter.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/Haptics.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <optional>
#include <string_view>
#include <utility>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace render {

namespace {

constexpr Uint32 rumbleMilliseconds = 40;

bool isBackKey(SDL_Scancode scancode) {
    return scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_AC_BACK;
}

// The keys of keyboard play, by their place on the keyboard.
std::optional<engine::Key> playKey(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_LEFT:
        return engine::Key::Left;
    case SDL_SCANCODE_RIGHT:
        return engine::Key::Right;
    case SDL_SCANCODE_UP:
        return engine::Key::Up;
    case SDL_SCANCODE_DOWN:
        return engine::Key::Down;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return engine::Key::Enter;
    case SDL_SCANCODE_SPACE:
        return engine::Key::Space;
    case SDL_SCANCODE_TAB:
        return engine::Key::Tab;
    case SDL_SCANCODE_B:
        return engine::Key::B;
    case SDL_SCANCODE_P:
        return engine::Key::P;
    case SDL_SCANCODE_BACKSPACE:
        return engine::Key::Backspace;
    default:
        return std::nullopt;
    }
}

// The game takes no text input, so the X input method's compose table is of no use to it: that
// table (half a megabyte of text for a UTF-8 locale) is parsed whenever SDL opens an X display,
// about 5 ms of the start. While video starts, XCOMPOSEFILE names an empty file instead, unless the
// environment names one itself; the variable is gone again before anything else can read it (only
// the main thread runs at this point). Key presses are unchanged: no key the game reads begins a
// compose sequence.
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
class EmptyComposeTable {
public:
    EmptyComposeTable() {
        if (!std::getenv(variable))
            set_ = setenv(variable, "/dev/null", 0) == 0;
    }
    ~EmptyComposeTable() {
        if (set_)
            unsetenv(variable);
    }
    EmptyComposeTable(const EmptyComposeTable&) = delete;
    EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

private:
    static constexpr const char* variable = "XCOMPOSEFILE";
    bool set_ = false;
};
#else
// Without an X display there is no compose table to skip.
class EmptyComposeTable {
public:
    EmptyComposeTable() {}
};
#endif

// Whether the machine has a GPU a window could draw with: a DRM device node (or the proprietary
// driver's). Without one, any OpenGL is an emulation on the CPU.
bool gpuDevicePresent() {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        if (entry.path().filename().string().starts_with("render") ||
            entry.path().filename().string().starts_with("card"))
            return true;
    return std::filesystem::exists("/dev/nvidia0", error);
#else
    return true;
#endif
}

// Whether the renderer draws through an OpenGL that runs on the CPU (Mesa's llvmpipe and
// softpipe, SwiftShader), read from the current context's renderer string.
bool openGlIsEmulated(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl"))
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int glRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(glRenderer) : nullptr;
    if (!name)
        return false;
    std::string_view text(reinterpret_cast<const char*>(name));
    for (std::string_view emulated : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (text.find(emulated) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

bool SdlBackend::makeWindowAndRenderer(int width, int height, bool software) {
    // The software renderer presents through OpenGL unless told otherwise, at several times the
    // CPU and memory: turn that off before the window is made.
    if (software) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    window_ = SDL_CreateWindow(engine::AppIdentity::current().displayName.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_)
        return false;
    renderer_ = software
                    ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE)
                    : SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_ && !software) {
        // No accelerated renderer at all: the software one it is.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return makeWindowAndRenderer(width, height, true);
    }
    if (renderer_)
        return true;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
}

void SdlBackend::destroyWindowAndRenderer() {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
}

std::unique_ptr<SdlBackend> SdlBackend::createWindow(engine::Engine& engine, int width, int height,
                                                     RendererChoice choice) {
#ifdef __GLIBC__
    // A window's textures come and go, from a tenth of a megabyte to several. glibc raises its
    // threshold for giving a block a mapping of its own to the size of each large block freed, so
    // that later textures come from the heap, whose holes keep the memory once they go; with the
    // threshold fixed, each large texture is mapped and its memory returned when it goes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (EmptyComposeTable composeTable; SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::Log::error(fmt::format("SdlBackend: no video: {}", SDL_GetError()));
        return nullptr;
    }
    backend->subsystems_ = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

    // SDL_RENDER_DRIVER=software in the environment asks for the software renderer as well.
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (choice == RendererChoice::Automatic && driver && SDL_strcasecmp(driver, "software") == 0)
        choice = RendererChoice::Software;
    bool software =
        choice == RendererChoice::Software || (choice == RendererChoice::Automatic && !gpuDevicePresent());
    if (!backend->makeWindowAndRenderer(width, height, software)) {
        engine::Log::error(fmt::format("SdlBackend: cannot open a window: {}", SDL_GetError()));
        return nullptr;
    }
    // A GPU device node does not mean the display uses it (a virtual X server renders on the
    // CPU): an accelerated renderer that turns out to be emulated is replaced.
    if (!software && choice == RendererChoice::Automatic && openGlIsEmulated(backend->renderer_)) {
        backend->destroyWindowAndRenderer();
        if (!backend->makeWindowAndRenderer(width, height, true)) {
            engine::Log::error(fmt::format("SdlBackend: cannot open a window: {}", SDL_GetError()));
            return nullptr;
        }
    }
    if (!backend->finishCreation(engine))
        return nullptr;
#ifdef __EMSCRIPTEN__
    // The page's canvas keeps its pixels from one frame to the next (the browser build asks WebGL
    // to preserve its drawing buffer): a frame draws again only where its picture changed. Where
    // WebGL runs on the CPU, every pixel a frame covers costs; a game in play changes a few
    // rectangles a frame of a screen that a whole redraw covers several times over.
    backend->painter_->setPartialRedraw(true);
#endif
    // Work posted from other threads (HTTP completions) wakes a loop sleeping in waitForEvents.
    backend->wakeEvent_ = SDL_RegisterEvents(1);
    if (backend->wakeEvent_ != static_cast<Uint32>(-1)) {
        backend->wakeEngine_ = &engine;
        engine.setWakeHandler([type = backend->wakeEvent_] {
            SDL_Event wake{};
            wake.type = type;
            SDL_PushEvent(&wake);
        });
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(backend->renderer_, &info);
    engine::Log::info(fmt::format("SdlBackend: window {}x{}, {} renderer, game area {}x{}", width, height,
                                  info.name, backend->area_.width, backend->area_.height));
    return backend;
}

std::unique_ptr<SdlBackend> SdlBackend::createOffscreen(engine::Engine& engine, int width, int height) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    // ARGB8888 is the format SDL's blitters are fastest on; `readPixels` converts to RGBA.
    backend->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (backend->surface_)
        backend->renderer_ = SDL_CreateSoftwareRenderer(backend->surface_);
    if (!backend->renderer_) {
        engine::Log::error(fmt::format("SdlBackend: cannot make a {}x{} offscreen surface: {}", width, height,
                                       SDL_GetError()));
        return nullptr;
    }
    if (!backend->finishCreation(engine))
        return nullptr;
    return backend;
}

bool SdlBackend::resize(engine::Engine& engine, int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        updateGameArea(engine);
        redrawRequested_ = true;
        return true;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        engine::Log::warning(fmt::format("SdlBackend: cannot make a {}x{} offscreen surface: {}", width,
                                         height, SDL_GetError()));
        if (surface)
            SDL_FreeSurface(surface);
        return false;
    }
    painter_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = surface;
    renderer_ = renderer;
    painter_ = std::make_unique<SdlPainter>(renderer_);
    updateGameArea(engine);
    return true;
}

bool SdlBackend::finishCreation(engine::Engine& engine) {
    if (TTF_Init() != 0) {
        engine::Log::error(fmt::format("SdlBackend: no text: {}", TTF_GetError()));
        return false;
    }
    ttfStarted_ = true;
    // Loads the PNG and JPEG decoders now rather than at the first image. There is no matching
    // IMG_Quit: pictures may be decoded before and after any backend lives.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    painter_ = std::make_unique<SdlPainter>(renderer_);
    updateGameArea(engine);
    engine::Haptics::setRumbleHandler([this] { rumble(); });
    return true;
}

SdlBackend::~SdlBackend() {
    if (wakeEngine_)
        wakeEngine_->setWakeHandler({});
    if (painter_)
        engine::Haptics::setRumbleHandler({});
    closeController();
    painter_.reset();
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (ttfStarted_)
        TTF_Quit();
    if (subsystems_)
        SDL_QuitSubSystem(subsystems_);
}

Painter& SdlBackend::painter() {
    return *painter_;
}

void SdlBackend::updateGameArea(engine::Engine& engine) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    // The game lays itself out for every shape of window: all of the output is the game's.
    area_ = {0, 0, std::max(width, 0), std::max(height, 0)};
    // A minimised window has no area; the engine keeps the last real one.
    if (area_.width <= 0 || area_.height <= 0)
        return;
    engine.setScreenSize({static_cast<float>(area_.width), static_cast<float>(area_.height)});
    painter_->setLimits(SdlPainter::CacheLimits{}.forOutput(area_.width, area_.height));
    // A high-density window (or page) has more pixels than points.
    int points = 0;
    if (window_)
        SDL_GetWindowSize(window_, &points, nullptr);
    engine.setPixelDensity(points > 0 ? static_cast<float>(area_.width) / static_cast<float>(points) : 1);
}

// --- input ---

void SdlBackend::pollEvents(engine::Engine& engine) {
    if (offscreen())
        return;
    // Looking for game controllers takes a few milliseconds: it waits until a picture is up.
    if (presented_ && !controllersStarted_)
        startControllers();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(engine, event);
}

std::pair<float, float> SdlBackend::windowToOutput(float x, float y) const {
    int windowWidth = 0;
    int windowHeight = 0;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    if (windowWidth <= 0 || windowHeight <= 0)
        return {x, y};
    return {x * static_cast<float>(outputWidth) / static_cast<float>(windowWidth),
            y * static_cast<float>(outputHeight) / static_cast<float>(windowHeight)};
}

void SdlBackend::pushPointer(engine::Engine& engine, engine::InputEvent::Kind kind, float outputX,
                             float outputY, int pointerId) {
    engine::Vec2 pixel{outputX - static_cast<float>(area_.x), outputY - static_cast<float>(area_.y)};
    engine.pushInput({kind, engine.screenToCanvas(pixel), pointerId});
}

void SdlBackend::handleEvent(engine::Engine& engine, const SDL_Event& event) {
    using Kind = engine::InputEvent::Kind;
    auto fingerPosition = [this](const SDL_TouchFingerEvent& finger) {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        return std::pair{finger.x * static_cast<float>(width), finger.y * static_cast<float>(height)};
    };

    switch (event.type) {
    case SDL_QUIT:
        engine.quit();
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat)
            break;
        if (isBackKey(event.key.keysym.scancode))
            engine.pushInput({Kind::Back, {}, 0});
        else if (auto key = playKey(event.key.keysym.scancode))
            engine.pushInput({Kind::KeyDown, {}, 0, *key});
        break;
    case SDL_TEXTINPUT:
        engine.pushInput({Kind::TextInput, {}, 0, engine::Key::Enter, event.text.text});
        break;
    // Touches also arrive as synthetic mouse events; those are skipped, the finger events count.
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        auto [x, y] = windowToOutput(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        pushPointer(engine, event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp, x, y, 0);
        break;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID && (event.motion.state & SDL_BUTTON_LMASK)) {
            auto [x, y] =
                windowToOutput(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            pushPointer(engine, Kind::PointerMove, x, y, 0);
        }
        break;
    case SDL_FINGERDOWN: {
        auto [x, y] = fingerPosition(event.tfinger);
        int pointerId = nextPointerId_++;
        fingers_[event.tfinger.fingerId] = pointerId;
        pushPointer(engine, Kind::PointerDown, x, y, pointerId);
        break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        auto finger = fingers_.find(event.tfinger.fingerId);
        if (finger == fingers_.end())
            break;
        auto [x, y] = fingerPosition(event.tfinger);
        bool up = event.type == SDL_FINGERUP;
        pushPointer(engine, up ? Kind::PointerUp : Kind::PointerMove, x, y, finger->second);
        if (up)
            fingers_.erase(finger);
        break;
    }
    // Focus is the keyboard's alone; the app is in the background while its window is minimised
    // or hidden (on a phone: between leaving the app and coming back). Repeats, and a restore
    // after a maximise, are no change to the engine.
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.pushInput({Kind::FocusLost, {}, 0});
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.pushInput({Kind::FocusGained, {}, 0});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            engine.pushInput({Kind::AppBackground, {}, 0});
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            engine.pushInput({Kind::AppForeground, {}, 0});
            redrawRequested_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateGameArea(engine);
            redrawRequested_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            redrawRequested_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        redrawRequested_ = true;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        engine.pushInput({Kind::AppBackground, {}, 0});
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        engine.pushInput({Kind::AppForeground, {}, 0});
        break;
    case SDL_RENDER_DEVICE_RESET:
        painter_->dropTextures();
        redrawRequested_ = true;
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (controllerId_ < 0)
            openController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (event.cdevice.which == controllerId_)
            closeController();
        break;
    default:
        break;
    }
}

// --- game controller ---

void SdlBackend::startControllers() {
    controllersStarted_ = true;
    // Game controllers only rumble; a machine without them still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    subsystems_ |= SDL_INIT_GAMECONTROLLER;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_IsGameController(index)) {
            openController(index);
            break;
        }
}

void SdlBackend::openController(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    engine::Log::info(fmt::format("SdlBackend: game controller '{}'", SDL_GameControllerName(controller)));
}

void SdlBackend::closeController() {
    if (controllerId_ < 0)
        return;
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(controllerId_))
        SDL_GameControllerClose(controller);
    controllerId_ = -1;
}

void SdlBackend::rumble() {
    if (controllerId_ < 0)
        return;
    if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(controllerId_))
        SDL_GameControllerRumble(controller, 0x7FFF, 0xFFFF, rumbleMilliseconds);
}

// --- frames ---

void SdlBackend::beginFrame() {
    SDL_RenderSetViewport(renderer_, nullptr);
    painter_->beginFrame(engine::Color::black());
}

void SdlBackend::present() {
    painter_->finishFrame();
    SDL_RenderPresent(renderer_);
    presented_ = true;
}

bool SdlBackend::takeRedrawRequest() {
    if (redrawRequested_)
        painter_->redrawWhole();
    return std::exchange(redrawRequested_, false);
}

bool SdlBackend::waitForEvents(double seconds) {
    if (offscreen() || !(seconds > 0))
        return false;
    // Whole milliseconds, rounded up so that a timer is never woken for just before it falls due.
    double milliseconds = std::min(seconds * 1000.0, 24.0 * 3600 * 1000);
    return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(milliseconds))) == 1;
}

std::vector<std::uint8_t> SdlBackend::readPixels() {
    painter_->finishFrame();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(area_.width) *
                                     static_cast<std::size_t>(area_.height) * 4);
    if (pixels.empty())
        return pixels;
    SDL_RenderSetViewport(renderer_, nullptr);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), area_.width * 4) !=
        0) {
        engine::Log::warning(fmt::format("SdlBackend: cannot read the pixels: {}", SDL_GetError()));
        return {};
    }
    return pixels;
}

bool SdlBackend::savePng(const std::filesystem::path& path) {
    bool bitmap = path.extension() == ".bmp";
    if (bitmap && surface_ && area_ == ScreenArea{0, 0, surface_->w, surface_->h}) {
        // Offscreen, the surface is the picture, in the byte order a bitmap file keeps.
        painter_->finishFrame();
        if (SDL_SaveBMP(surface_, path.string().c_str()) == 0)
            return true;
        engine::Log::warning(fmt::format("SdlBackend: cannot save {}: {}", path.string(), SDL_GetError()));
        return false;
    }
    std::vector<std::uint8_t> pixels = readPixels();
    if (pixels.empty())
        return false;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), area_.width, area_.height, 32,
                                                            area_.width * 4, SDL_PIXELFORMAT_RGBA32);
    // A .bmp file is written uncompressed: quick enough for a benchmark's first frame.
    bool saved = image && (bitmap ? SDL_SaveBMP(image, path.string().c_str())
                                  : IMG_SavePNG(image, path.string().c_str())) == 0;
    if (!saved)
        engine::Log::warning(fmt::format("SdlBackend: cannot save {}: {}", path.string(), IMG_GetError()));
    SDL_FreeSurface(image);
    return saved;
}

} // namespace render
