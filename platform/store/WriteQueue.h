#pragma once

#include <functional>
#include <memory>

namespace engine {

// Writes to the disk (SQLite commits and syncs), run one after another on a thread of their own in
// the order they were queued, so that a frame never waits for SQLite or a busy disk. A write is
// queued with everything it needs copied into it; it reports its own failures in the log. A
// process killed (or a machine losing power) with writes still queued loses those last writes,
// whole, and keeps every one that ran before them, each as the store's own transaction left it.
//
// `drain` returns once every write queued so far has run: a store calls it before it reads what
// its writes changed, before it closes, and where a moment calls for the disk at once (the app
// leaving the foreground). In the browser, which gives the game no threads, a write runs inside
// `post` (its files live in memory until the page saves them).
class WriteQueue {
public:
    static WriteQueue& instance();

    WriteQueue();
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    void post(std::function<void()> write);
    void drain();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace engine
