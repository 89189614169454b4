/*
 * Turns each call on a handle into a lookup by id and a change to the tween found. The setters and
 * `cancel()` share `edit()`, which skips the change when the system is gone or `find()` returns
 * null.
 */
#include "platform/tween/Handle.h"

#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace tween {

template <class Change> Handle Handle::edit(Change change) const {
    if (TweenSystem* system = system_.get())
        if (auto* tween = system->find(id_))
            change(*tween);
    return *this;
}

Handle Handle::setDelay(float seconds) const {
    return edit([&](auto& tween) {
        // The delay is used up once the tween has begun; before that, a negative one counts as 0.
        if (!tween.begun)
            tween.delay = std::max(0.0f, seconds);
    });
}

Handle Handle::setEase(Ease ease) const {
    return edit([&](auto& tween) { tween.ease = ease; });
}

Handle Handle::setOnUpdate(std::function<void(float)> action) const {
    return edit([&](auto& tween) {
        tween.onUpdate = [action = std::move(action)](engine::Vec3 value) { action(value.x); };
    });
}

Handle Handle::setOnUpdate(std::function<void(engine::Vec2)> action) const {
    return edit([&](auto& tween) {
        tween.onUpdate = [action = std::move(action)](engine::Vec3 value) { action(value.xy()); };
    });
}

Handle Handle::setOnComplete(std::function<void()> action) const {
    return edit([&](auto& tween) { tween.onComplete = std::move(action); });
}

void Handle::cancel() const {
    // Only marks the tween; `tick()` erases it later, so a callback can cancel during the walk.
    edit([](auto& tween) { tween.ended = true; });
}

bool Handle::alive() const {
    TweenSystem* system = system_.get();
    return system && system->find(id_);
}

} // namespace tween
