#include "platform/store/WriteQueue.h"

namespace engine {

// The browser's files are in memory until the page saves them: a write runs at once.
struct WriteQueue::State {};

WriteQueue& WriteQueue::instance() {
    static WriteQueue queue;
    return queue;
}

WriteQueue::WriteQueue() = default;
WriteQueue::~WriteQueue() = default;

void WriteQueue::post(std::function<void()> write) {
    write();
}

void WriteQueue::drain() {}

} // namespace engine
