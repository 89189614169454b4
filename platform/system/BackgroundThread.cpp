/*
 * Runs the work on a std::thread kept in a heap-allocated Work, so a default-made or moved-from
 * handle is simply one whose pointer is null.
 */
#include "platform/system/BackgroundThread.h"

#include <thread>
#include <utility>

namespace engine {

struct BackgroundThread::Work {
    std::thread thread;
};

BackgroundThread::BackgroundThread() noexcept = default;

BackgroundThread::BackgroundThread(std::function<void()> work)
    : work_(std::make_unique<Work>(Work{std::thread(std::move(work))})) {}

BackgroundThread::~BackgroundThread() = default;

BackgroundThread::BackgroundThread(BackgroundThread&& other) noexcept = default;

BackgroundThread& BackgroundThread::operator=(BackgroundThread&& other) noexcept = default;

bool BackgroundThread::joinable() const noexcept {
    return work_ && work_->thread.joinable();
}

void BackgroundThread::join() {
    // Needs a handle that holds Work: work_ is null after default construction or a move, which
    // joinable reports as false.
    work_->thread.join();
}

void BackgroundThread::detach() {
    work_->thread.detach();
}

} // namespace engine
