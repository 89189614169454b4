/*
 * Counts queued work down in unscaled frame time and runs it from `update` once its wait is over,
 * and passes application pauses on as app-state changes.
 */
#include "platform/ads/HouseAdRunner.h"

#include "platform/ads/Advertising.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace engine {

void HouseAdRunner::after(double seconds, std::function<void()> action) {
    pending_.push_back({std::max(0.0, seconds), std::move(action)});
}

void HouseAdRunner::onApplicationPause(bool paused) {
    Advertising::notifyAppState(paused ? AppState::Background : AppState::Foreground);
}

void HouseAdRunner::update() {
    const double elapsed = engine().time().unscaledDeltaTime;
    std::vector<std::function<void()>> due;
    for (auto& pending : pending_) {
        pending.remaining -= elapsed;
        if (pending.remaining <= 0)
            due.push_back(std::move(pending.action));
    }
    // The same `<= 0` test that picked the due entries drops them, so no moved-from action stays
    // behind to be called.
    std::erase_if(pending_, [](const Pending& pending) { return pending.remaining <= 0; });
    // The actions may add work of their own: they run once the list is settled.
    for (auto& action : due)
        action();
}

} // namespace engine
