// main() of the browser build. The page (web/page.js) has loaded the stored data folder from
// IndexedDB before this runs and saves it after every frame and command that wrote to it; main
// sets the app up and hands its frames to the browser (BrowserFrameLoop: one per animation frame
// while something moves, none while the screen rests). Page
// visibility is the app going to the background and back: hiding the page is heard at once (one
// frame runs inside the event, as the browser stops animation frames next) and the stored data is
// saved; showing it again brings the app back to the foreground. What the game announces for a
// screen reader goes to the page's live region.
//
// Built twice: the page players get, and (with BINGO_AUTOMATION_HOOK) the test variant whose page
// scripts drive the game with automation commands (`bingo.command`, web/automation.js).
#include "app/App.h"
#include "app/BrowserFrameLoop.h"
#include "app/PageAddress.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/system/Announcer.h"
#include "platform/system/Haptics.h"

#include <SDL2/SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <memory>
#include <string>

namespace {

// The pulse `navigator.vibrate` gives for one haptic pulse.
constexpr int pulseMilliseconds = 20;

struct Page {
    std::unique_ptr<app::App> app;
    std::unique_ptr<app::BrowserFrameLoop> frames;
    bool visible = true;
    // The language whose spoken calls the page was asked to fetch.
    std::string callsLanguage;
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
EM_JS(void, announceOnPage, (const char* sentence), {
    Module.bingoAnnounce(UTF8ToString(sentence));
});
EM_JS(void, fetchSpokenCalls, (const char* language, const char* folder), {
    Module.bingoFetchCalls(UTF8ToString(language), UTF8ToString(folder));
});
EM_JS(int, systemPrefersReducedMotion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});

// The page's own origin when bingo-server served it, so that the daily game, analytics,
// configuration and feeds go to the server the page came from; an empty text otherwise. The page
// asks while the program downloads (web/index.html) and has the answer before main() runs.
EM_JS(void, bingoServerOrigin, (char* buffer, int size), {
    stringToUTF8(Module.bingoServerOrigin || "", buffer, size);
});
// clang-format on

// The folder the page keeps in IndexedDB (web/page.js mounts it).
constexpr const char* storedFolder = "/data";

// The spoken calls are not packed with the program: each language's come in a file of their own
// (calls-<language>.data, web/page.js), fetched once the game runs in that language.
void fetchCallsOfLanguage() {
    Page& current = page();
    const std::string& language = i18n::Translator::instance().language();
    if (language == current.callsLanguage)
        return;
    current.callsLanguage = language;
    // The first sound folder: the generated sounds, where the calls belong.
    const std::string folder = engine::AudioLibrary::searchPaths().front().string();
    fetchSpokenCalls(language.c_str(), folder.c_str());
}

void runFrame(double seconds) {
    page().app->frame(seconds);
    fetchCallsOfLanguage();
    EM_ASM({ Module.bingoSaveIfChanged(); });
}

// The back key on the menu quits the app. A page cannot close itself: it steps back out of the
// game's history entries to the page before it once the data is saved (web/page.js); true then.
// A tab whose first page is the game has nowhere to go back to: the page says that the game can
// be closed, and the app runs on under that screen, on its menu.
bool leave() {
    engine::Log::info("bingo quitting");
    if (EM_ASM_INT({ return Module.bingoQuit() ? 1 : 0; }))
        return true;
    page().app->engine().clearQuitRequest();
    return false;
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
    // The frame that hears it runs now: hidden pages get no animation frames. The time the page
    // was hidden is not game time.
    current.frames->restartClock();
    runFrame(0);
    if (!visible)
        EM_ASM({ Module.bingoSaveNow(); });
    return EM_FALSE;
}

} // namespace

// Called by the page when a language's spoken calls have been written to the sound folder.
extern "C" EMSCRIPTEN_KEEPALIVE void bingo_sounds_added() {
    engine::AudioLibrary::forgetMisses();
}

#ifdef BINGO_AUTOMATION_HOOK
// Called by the page's automation hook (`bingo.command(line)`, which saves what it wrote); the
// answer is one JSON line and stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bingo_command(const char* line) {
    static std::string answer;
    answer = page().app->command(line);
    // The frames the command ran were not drawn: the next animation frame draws what it changed.
    page().frames->wake();
    return answer.c_str();
}

// The frames the game has run since the page started, for the benchmark.
extern "C" EMSCRIPTEN_KEEPALIVE double bingo_frames_run() {
    return static_cast<double>(page().frames->framesRun());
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
#endif

// The page hands over the query of its address as the one argument (web/page.js).
int main(int argc, char** argv) {
    // The stored data lives in the folder the page keeps in IndexedDB; the log stays in memory.
    setenv("XDG_DATA_HOME", storedFolder, 1);
    setenv("XDG_STATE_HOME", "/state", 1);
    app::Options options = app::optionsFromAddress(argc > 1 ? argv[1] : "");
    options.reducedMotionPreferred = systemPrefersReducedMotion() != 0;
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
    engine::Announcer::setHandler([](const std::string& sentence) { announceOnPage(sentence.c_str()); });
    SDL_SetEventFilter(&dropWindowFocusEvents, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, &onVisibilityChange);
    current.frames = std::make_unique<app::BrowserFrameLoop>(*current.app, &runFrame, &leave);
    EM_ASM({ Module.bingoStarted(); });
    // main returns; the app and its frame loop live on in `page()`.
    current.frames->start();
    return 0;
}
