#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

namespace app {

class App;

// Runs the app's frames from the browser's animation frames, at most `framesPerSecond` a second
// whatever the display's rate, and lets them rest as a window's loop does: after a frame that
// presented nothing new, with no work due for the next one, the page asks for no animation frames
// at all. A resting loop wakes on any SDL event (a touch, a key, a resize, work posted to the main
// thread such as a fetch completion), on the engine's next timer, or on `wake`; meanwhile it
// checks reminders once a second without running a frame. Sound plays on while it rests: the
// browser's audio callbacks need no frame.
//
// One instance, made once `App::setUp` succeeded; it lives as long as the page.
class BrowserFrameLoop {
public:
    // `frame` runs one frame of that many seconds of game time (and saves what it wrote); `leave`
    // is called at the first animation frame after the app asked to quit, and stops the loop when
    // it returns true (the page leaves).
    BrowserFrameLoop(App& app, std::function<void(double seconds)> frame, std::function<bool()> leave);
    static constexpr double framesPerSecond = 60;

    ~BrowserFrameLoop();
    BrowserFrameLoop(const BrowserFrameLoop&) = delete;
    BrowserFrameLoop& operator=(const BrowserFrameLoop&) = delete;

    // Hands the frames to the browser: the first runs at its next animation frame.
    void start();
    // The next animation frame runs a frame, if the loop was resting.
    void wake();
    // The time until now is not game time (the page was hidden): the next frame counts from now.
    void restartClock();
    bool resting() const { return resting_; }
    // Frames run since the page started: the benchmark's count of the frames the game drew in.
    std::uint64_t framesRun() const { return framesRun_; }

private:
    static void onAnimationFrame(void* self);
    static void onWakeTimer(void* self);
    static void onReminderTimer(void* self);
    static int onSdlEvent(void* self, SDL_Event* event);
    void animationFrame();
    void rest(double seconds);
    void clearTimers();

    App& app_;
    std::function<void(double)> frame_;
    std::function<bool()> leave_;
    bool resting_ = false;
    double previousFrameMs_ = 0;
    // When the next frame is due at the paced rate; an animation frame before it does nothing.
    double nextFrameDueMs_ = 0;
    double restStartedMs_ = 0;
    // How long the loop rested before this frame: that time is game time too.
    double restedSeconds_ = 0;
    long wakeTimer_ = 0;
    long reminderTimer_ = 0;
    std::uint64_t framesRun_ = 0;
};

} // namespace app
