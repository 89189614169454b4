#include "app/BrowserFrameLoop.h"

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/services/NotificationService.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

namespace app {

namespace {

// A longer gap (a tab in the background, a debugger) counts as this much game time, not more,
// unless the loop rested through it.
constexpr double longestFrameSeconds = 0.1;
constexpr double frameMs = 1000 / BrowserFrameLoop::framesPerSecond;
// An animation frame this early still runs the frame that is due: the display's frames come a
// little sooner or later than their period.
constexpr double earlyFrameMs = 2;
// How often reminders that fall due are looked for while the loop rests.
constexpr double reminderCheckMs = 1000;

} // namespace

BrowserFrameLoop::BrowserFrameLoop(App& app, std::function<void(double)> frame, std::function<bool()> leave)
    : app_(app), frame_(std::move(frame)), leave_(std::move(leave)) {}

BrowserFrameLoop::~BrowserFrameLoop() {
    SDL_DelEventWatch(&BrowserFrameLoop::onSdlEvent, this);
    clearTimers();
}

void BrowserFrameLoop::start() {
    // Every event SDL queues (input, window changes, the engine's wake for posted work) passes
    // through here as it is queued, also while no frame runs.
    SDL_AddEventWatch(&BrowserFrameLoop::onSdlEvent, this);
    // 0: at the browser's animation-frame rate. Not simulating an infinite loop: the caller returns
    // and this object lives on.
    emscripten_set_main_loop_arg(&BrowserFrameLoop::onAnimationFrame, this, 0, EM_FALSE);
}

void BrowserFrameLoop::onAnimationFrame(void* self) {
    static_cast<BrowserFrameLoop*>(self)->animationFrame();
}

void BrowserFrameLoop::animationFrame() {
    if (app_.engine().quitRequested()) {
        if (leave_())
            emscripten_cancel_main_loop();
        return;
    }
    const double now = emscripten_get_now();
    // Paced to `framesPerSecond`: a faster display's extra animation frames do nothing. A frame
    // that came late leaves the next one due a period later, not sooner.
    if (now + earlyFrameMs < nextFrameDueMs_)
        return;
    nextFrameDueMs_ = std::max(nextFrameDueMs_ + frameMs, now);
    const double elapsed = previousFrameMs_ > 0 ? (now - previousFrameMs_) / 1000 : 0;
    previousFrameMs_ = now;
    frame_(std::clamp(elapsed, 0.0, longestFrameSeconds + restedSeconds_));
    restedSeconds_ = 0;
    ++framesRun_;
    if (app_.engine().quitRequested() || app_.presentedLastFrame())
        return;
    // Nothing new was drawn and nothing is due before the next animation frame: rest.
    const double idle = app_.engine().secondsUntilWork();
    if (idle * 1000 > frameMs)
        rest(idle);
}

void BrowserFrameLoop::rest(double seconds) {
    emscripten_pause_main_loop();
    resting_ = true;
    restStartedMs_ = emscripten_get_now();
    // Infinity: nothing is scheduled, and only an event wakes the loop.
    if (seconds * 1000 < static_cast<double>(INT32_MAX))
        wakeTimer_ = emscripten_set_timeout(&BrowserFrameLoop::onWakeTimer, seconds * 1000, this);
    reminderTimer_ = emscripten_set_interval(&BrowserFrameLoop::onReminderTimer, reminderCheckMs, this);
}

void BrowserFrameLoop::wake() {
    if (!resting_)
        return;
    resting_ = false;
    clearTimers();
    restedSeconds_ = (emscripten_get_now() - restStartedMs_) / 1000;
    // The frame that hears the wake runs at the next animation frame, whatever the pace says.
    nextFrameDueMs_ = 0;
    emscripten_resume_main_loop();
}

void BrowserFrameLoop::restartClock() {
    previousFrameMs_ = 0;
    restedSeconds_ = 0;
    restStartedMs_ = emscripten_get_now();
}

void BrowserFrameLoop::clearTimers() {
    if (wakeTimer_ != 0)
        emscripten_clear_timeout(wakeTimer_);
    if (reminderTimer_ != 0)
        emscripten_clear_interval(reminderTimer_);
    wakeTimer_ = 0;
    reminderTimer_ = 0;
}

void BrowserFrameLoop::onWakeTimer(void* self) {
    auto* loop = static_cast<BrowserFrameLoop*>(self);
    // The timer has fired: there is nothing left to clear.
    loop->wakeTimer_ = 0;
    loop->wake();
}

void BrowserFrameLoop::onReminderTimer(void*) {
    engine::NotificationService::instance().poll();
    // A reminder shown is written to the notification store, which the page keeps.
    EM_ASM({ Module.bingoSaveIfChanged(); });
}

int BrowserFrameLoop::onSdlEvent(void* self, SDL_Event*) {
    static_cast<BrowserFrameLoop*>(self)->wake();
    return 1;
}

} // namespace app
