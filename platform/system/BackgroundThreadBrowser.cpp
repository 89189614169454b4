/*
 * Shares one Step between the handle and a call queued on the browser's event loop. Joining runs
 * the step at once, and the queued call then finds it started and does nothing. Destroying or
 * overwriting a joinable handle marks the step as started, which cancels it.
 */
#include "platform/system/BackgroundThread.h"

#include <emscripten/emscripten.h>
#include <utility>

namespace engine {

namespace {

// The step shared by the handle and the browser's pending call: whichever comes first runs it.
struct Step {
    std::function<void()> work;
    bool started = false;

    void runOnce() {
        if (started || !work)
            return;
        // Set before the work runs, so a nested call from inside the work returns at once.
        started = true;
        auto once = std::move(work);
        once();
    }
};

void runPendingStep(void* pending) {
    auto* step = static_cast<std::shared_ptr<Step>*>(pending);
    (*step)->runOnce();
    delete step;
}

} // namespace

struct BackgroundThread::Work {
    std::shared_ptr<Step> step;
};

BackgroundThread::BackgroundThread() noexcept = default;

BackgroundThread::BackgroundThread(std::function<void()> work) : work_(std::make_unique<Work>()) {
    work_->step = std::make_shared<Step>(Step{std::move(work), false});
    // The queued call owns this extra shared_ptr, and runPendingStep deletes it after use.
    emscripten_async_call(&runPendingStep, new std::shared_ptr<Step>(work_->step), 0);
}

BackgroundThread::~BackgroundThread() {
    // The step is null after join or detach, so detached work is not cancelled here.
    if (work_ && work_->step)
        work_->step->started = true;
}

BackgroundThread::BackgroundThread(BackgroundThread&& other) noexcept = default;

BackgroundThread& BackgroundThread::operator=(BackgroundThread&& other) noexcept {
    if (this != &other) {
        if (work_ && work_->step)
            work_->step->started = true;
        work_ = std::move(other.work_);
    }
    return *this;
}

bool BackgroundThread::joinable() const noexcept {
    return work_ && work_->step;
}

void BackgroundThread::join() {
    // Moving the step out leaves the handle no longer joinable.
    std::shared_ptr<Step> step = std::move(work_->step);
    step->runOnce();
}

void BackgroundThread::detach() {
    // The pending call keeps the step alive and runs it.
    work_->step.reset();
}

} // namespace engine
