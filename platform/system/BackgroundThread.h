#pragma once

#include <functional>
#include <memory>

namespace engine {

// Work that runs beside the main thread. Natively it is a thread of its own; in the browser,
// which gives the game no threads, it is a step that the browser's event loop runs on the main
// thread soon after it was started (never inside the call that starts it). Either way `join`
// returns once the work has run: in the browser it runs the work there and then when it has not
// run yet. Like `std::thread`, a joinable one must be joined or detached before it is destroyed
// or assigned to; in the browser a destroyed one that never ran drops its work.
class BackgroundThread {
public:
    BackgroundThread() noexcept;
    explicit BackgroundThread(std::function<void()> work);
    ~BackgroundThread();
    BackgroundThread(BackgroundThread&& other) noexcept;
    BackgroundThread& operator=(BackgroundThread&& other) noexcept;
    BackgroundThread(const BackgroundThread&) = delete;
    BackgroundThread& operator=(const BackgroundThread&) = delete;

    bool joinable() const noexcept;
    void join();
    void detach();

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

} // namespace engine
