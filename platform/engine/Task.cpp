/*
 * Each wait records in the suspending task's promise what it waits for, and the coroutine stays
 * suspended until its poller resumes it.
 */
#include "platform/engine/Task.h"

#include "platform/engine/Engine.h"

namespace engine {

void WaitSeconds::await_suspend(Task::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.waitSeconds = seconds;
    promise.waited = 0;
    // The promise outlives each await, so flags left by an earlier wait must be cleared.
    promise.waitingForFrame = false;
    promise.waitingForPosted = false;
    promise.suspendedFrame = Engine::current().time().frameCount;
}

void WaitNextFrame::await_suspend(Task::Handle handle) const noexcept {
    auto& promise = handle.promise();
    promise.waitSeconds = 0;
    promise.waited = 0;
    promise.waitingForFrame = true;
    promise.waitingForPosted = false;
    promise.suspendedFrame = Engine::current().time().frameCount;
}

void WaitPostedWork::await_suspend(Task::Handle handle) const noexcept {
    auto& promise = handle.promise();
    const Engine& engine = Engine::current();
    promise.waitSeconds = 0;
    promise.waited = 0;
    promise.waitingForFrame = false;
    promise.waitingForPosted = true;
    // Only batches run after this point count: with 4 run so far, the count must pass 4.
    promise.postedSeen = engine.postedWorkRun();
    promise.suspendedFrame = engine.time().frameCount;
}

} // namespace engine
