#include "platform/store/WriteQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <thread>

namespace engine {

namespace {
// A forked child's queue state as the parent left it (see `instance`).
void* stateInheritedFromTheParent = nullptr;
} // namespace

struct WriteQueue::State {
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<std::function<void()>> writes;
    bool writing = false;
    bool stopping = false;
    std::thread writer; // started by the first write

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            queued.wait(lock, [&] { return stopping || !writes.empty(); });
            if (writes.empty())
                return; // stopping, nothing left
            std::function<void()> write = std::move(writes.front());
            writes.pop_front();
            writing = true;
            lock.unlock();
            write();
            lock.lock();
            writing = false;
            if (writes.empty())
                finished.notify_all();
        }
    }
};

WriteQueue& WriteQueue::instance() {
    static WriteQueue queue;
    // A forked child has no writer thread (and may have forked while it held the lock): it starts
    // with an empty queue of its own, the parent's writes being the parent's to run. The old state
    // is kept aside, never destroyed, as destroying its thread would end the process.
    static const int forkHandler = pthread_atfork(nullptr, nullptr, [] {
        stateInheritedFromTheParent = queue.state_.release();
        queue.state_ = std::make_unique<State>();
    });
    static_cast<void>(forkHandler);
    return queue;
}

WriteQueue::WriteQueue() : state_(std::make_unique<State>()) {}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->queued.notify_all();
    if (state_->writer.joinable())
        state_->writer.join(); // after the writes still queued
}

void WriteQueue::post(std::function<void()> write) {
    {
        std::lock_guard lock(state_->mutex);
        state_->writes.push_back(std::move(write));
        if (!state_->writer.joinable())
            state_->writer = std::thread([state = state_.get()] { state->run(); });
    }
    state_->queued.notify_one();
}

void WriteQueue::drain() {
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [&] { return state_->writes.empty() && !state_->writing; });
}

} // namespace engine
