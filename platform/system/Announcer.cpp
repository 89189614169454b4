/*
 * Passes each sentence to one process-wide handler and keeps a bounded history of them, both held
 * in a single state object created on first use. Nothing here locks that state.
 */
#include "platform/system/Announcer.h"

#include <deque>

namespace engine {

namespace {

constexpr std::size_t keptSentences = 100;

struct AnnouncerState {
    std::function<void(const std::string&)> handler;
    std::deque<std::string> recent;
};

AnnouncerState& state() {
    static AnnouncerState instance;
    return instance;
}

} // namespace

void Announcer::say(std::string sentence) {
    AnnouncerState& announcer = state();
    if (announcer.handler)
        announcer.handler(sentence);
    // Sentences arrive one at a time, so testing for equality is enough: the 101st pushes out the
    // first.
    if (announcer.recent.size() == keptSentences)
        announcer.recent.pop_front();
    announcer.recent.push_back(std::move(sentence));
}

void Announcer::setHandler(std::function<void(const std::string&)> handler) {
    state().handler = std::move(handler);
}

std::vector<std::string> Announcer::recent() {
    const auto& kept = state().recent;
    return {kept.begin(), kept.end()};
}

void Announcer::clearRecent() {
    state().recent.clear();
}

} // namespace engine
