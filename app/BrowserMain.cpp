// main() of the browser build. The page (web/page.js) has loaded the stored data folder from
// IndexedDB before this runs and saves it after every frame and command that wrote to it; main
// sets the app up and hands its frames to the browser, which calls one per animation frame. Page
// visibility is the app going to the background and back: hiding the page is heard at once (one
// frame runs inside the event, as the browser stops animation frames next) and the stored data is
// saved; showing it again brings the app back to the foreground.
#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/system/Haptics.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <string>

namespace {

// A longer gap (a tab in the background, a debugger) counts as this much game time, not more.
constexpr double longestFrameSeconds = 0.1;
// The pulse `navigator.vibrate` gives for one haptic pulse.
constexpr int pulseMilliseconds = 20;

struct Page {
    std::unique_ptr<app::App> app;
    double previousFrameMs = 0;
    bool visible = true;
};

Page& page() {
    static Page instance;
    return instance;
}

// JavaScript, not C++:
// clang-format off
EM_JS(void, vibrateOnce, (int milliseconds), {
    if (navigator.vibrate)
        navigator.vibrate(milliseconds);
});

// The page's own origin when bingo-server served it (its /healthz answers as bingo-server's), so
// that the daily game, analytics, configuration and feeds go to the server the page came from;
// an empty text otherwise. Asked once, before the game starts.
EM_JS(void, bingoServerOrigin, (char* buffer, int size), {
    var origin = "";
    try {
        var request = new XMLHttpRequest();
        request.open("GET", "/healthz", false);
        request.send();
        if (request.status == 200 && request.getResponseHeader("Server") == "bingo-server")
            origin = location.origin;
    } catch (error) {
    }
    stringToUTF8(origin, buffer, size);
});
// clang-format on

// The folder the page keeps in IndexedDB (web/page.js mounts it).
constexpr const char* storedFolder = "/data";

void runFrame(double seconds) {
    page().app->frame(seconds);
    EM_ASM({ Module.bingoSaveIfChanged(); });
}

// The back key on the menu quits the app; a page cannot close itself, so it steps back out of
// the game's history entries to the page before it (web/page.js) once the data is saved.
void quit() {
    emscripten_cancel_main_loop();
    engine::Log::info("bingo quitting");
    EM_ASM({ Module.bingoQuit(); });
}

void animationFrame() {
    Page& current = page();
    if (current.app->engine().quitRequested()) {
        quit();
        return;
    }
    const double now = emscripten_get_now();
    const double elapsed = current.previousFrameMs > 0 ? (now - current.previousFrameMs) / 1000 : 0;
    current.previousFrameMs = now;
    runFrame(std::clamp(elapsed, 0.0, longestFrameSeconds));
}

// The window's own focus and blur (a click into the browser's address bar) are not the app
// leaving the foreground; the page's visibility is, and it arrives as the app state events.
int dropWindowFocusEvents(void*, SDL_Event* event) {
    if (event->type != SDL_WINDOWEVENT)
        return 1;
    const auto kind = event->window.event;
    return kind == SDL_WINDOWEVENT_FOCUS_LOST || kind == SDL_WINDOWEVENT_FOCUS_GAINED ? 0 : 1;
}

void pushAppState(bool foreground) {
    SDL_Event event{};
    event.type = foreground ? SDL_APP_DIDENTERFOREGROUND : SDL_APP_WILLENTERBACKGROUND;
    SDL_PushEvent(&event);
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* change, void*) {
    Page& current = page();
    const bool visible = !change->hidden;
    if (visible == current.visible)
        return EM_FALSE;
    current.visible = visible;
    engine::Log::info(visible ? "Page shown: the app is back in the foreground"
                              : "Page hidden: the app is in the background");
    pushAppState(visible);
    // The frame that hears it runs now: hidden pages get no animation frames.
    current.previousFrameMs = 0;
    runFrame(0);
    if (!visible)
        EM_ASM({ Module.bingoSaveNow(); });
    return EM_FALSE;
}

// The page's command line: only the options a link may choose (see web/page.js).
app::Options pageOptions(int argc, char** argv) {
    app::ParseResult parsed = app::parseCommandLine(argc, argv);
    if (parsed.options)
        return *parsed.options;
    engine::Log::warning("The page's options were not understood; starting with the defaults");
    return app::Options{};
}

} // namespace

// Called by the page's automation hook (`bingo.command(line)`, which saves what it wrote); the
// answer is one JSON line and stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_command(const char* line) {
    static std::string answer;
    answer = page().app->command(line);
    return answer.c_str();
}

// Where a point of the canvas (canvas units, as `tree` reports them) is on the page, in CSS
// pixels from the canvas element's top left corner, as "[x,y]": for tests that tap like a player.
// The game area is centred in the canvas element when the window is wider than 9:16.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_canvas_to_page(double x, double y) {
    static std::string answer;
    const engine::Engine& engine = page().app->engine();
    const engine::Vec2 pixel = engine.canvasToScreen({static_cast<float>(x), static_cast<float>(y)});
    int canvasWidth = 0;
    int canvasHeight = 0;
    emscripten_get_canvas_element_size("#canvas", &canvasWidth, &canvasHeight);
    double cssWidth = 0;
    double cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    const double pixelsPerCss = cssWidth > 0 ? canvasWidth / cssWidth : 1.0;
    const double barWidth = (canvasWidth - static_cast<double>(engine.screenSize().x)) / 2;
    answer = "[" + std::to_string((barWidth + pixel.x) / pixelsPerCss) + "," +
             std::to_string(pixel.y / pixelsPerCss) + "]";
    return answer.c_str();
}

int main(int argc, char** argv) {
    // The stored data lives in the folder the page keeps in IndexedDB; the log stays in memory.
    setenv("XDG_DATA_HOME", storedFolder, 1);
    setenv("XDG_STATE_HOME", "/state", 1);
    app::Options options = pageOptions(argc, argv);
    options.headless = false;
    options.dataDir.reset();
    options.script.reset();
    if (!options.server) {
        char origin[512] = {};
        bingoServerOrigin(origin, sizeof origin);
        if (*origin)
            options.server = origin;
    }

    Page& current = page();
    current.app = std::make_unique<app::App>(options);
    if (!current.app->setUp()) {
        EM_ASM({ Module.bingoFailed("The game could not start: see the console."); });
        return 1;
    }
    engine::Haptics::setRumbleHandler([] { vibrateOnce(pulseMilliseconds); });
    SDL_SetEventFilter(&dropWindowFocusEvents, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibilityChange);
    EM_ASM({ Module.bingoStarted(); });
    // 0: at the browser's animation-frame rate. Not simulating an infinite loop: main returns and
    // the app object lives on in `page()`.
    emscripten_set_main_loop(&animationFrame, 0, EM_FALSE);
    return 0;
}
