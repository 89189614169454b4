#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

// A resumable task: a C++20 coroutine that a component owns and the engine polls once a frame.
//
//     Task Blink(Object& target) {
//         target.setActive(false);
//         co_await wait(0.5);      // game seconds; frozen while the time scale is 0
//         target.setActive(true);
//         co_await nextFrame();
//     }
//
// The task is move-only and owns its coroutine frame; destroying it ends the coroutine and runs
// the destructors of its locals. `Component::startTask` runs it at once up to its first await.
class Task {
public:
    struct promise_type {
        // What the coroutine waits for: `waitSeconds` of game time, counted from the frame after
        // the frame in which it suspended (`suspendedFrame`).
        double waitSeconds = 0;
        double waited = 0;
        std::uint64_t suspendedFrame = 0;
        bool waitingForFrame = false;
        // Waiting for work posted from another thread: resumes in the first frame after posted
        // work ran since the suspension (the engine's count of them moved past `postedSeen`).
        bool waitingForPosted = false;
        std::uint64_t postedSeen = 0;
        std::exception_ptr failure;

        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

// The awaitables a task may use. Frame numbers come from the engine, so a wait started during a
// frame does not count that frame's time.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

// Until work posted to the main thread from another thread (an HTTP completion) has run: a window
// sleeps meanwhile instead of drawing frames to look. A task waiting for an outcome that such work
// delivers checks it after each resume.
struct WaitPostedWork {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle handle) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) {
    return WaitSeconds{seconds};
}
inline WaitNextFrame nextFrame() {
    return WaitNextFrame{};
}
inline WaitPostedWork postedWork() {
    return WaitPostedWork{};
}

} // namespace engine
