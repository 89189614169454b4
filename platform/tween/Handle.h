#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/WeakRef.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace tween {

class TweenSystem;

// A reference to one running tween. It finds the tween by id on every call, so it stays safe to
// use after the tween completed, was cancelled or its system was destroyed: the setters then do
// nothing and `alive()` reads false. The setters return the handle so that calls chain:
//     tween::scaleTo(panel, {1, 1, 1}, 0.3f).setDelay(0.1f).setEase(tween::Ease::OutBack);
class Handle {
public:
    Handle() = default;

    // The game time the tween waits before it reads its start value and begins to move. Only a
    // tween that has not begun yet takes a new delay.
    Handle setDelay(float seconds) const;
    Handle setEase(Ease ease) const;
    // Called on every step with the tween's current value, from the first step after the delay
    // to the last, which reports the target exactly. A float callback receives the value's x,
    // a Vec2 callback its x and y.
    Handle setOnUpdate(std::function<void(float)> action) const;
    Handle setOnUpdate(std::function<void(engine::Vec2)> action) const;
    // Called once, after the last step. A cancelled tween, or one whose object was destroyed,
    // calls nothing.
    Handle setOnComplete(std::function<void()> action) const;

    // Stops the tween where it is, without callbacks.
    void cancel() const;
    // True until the tween completes or is cancelled or dropped.
    bool alive() const;
    std::uint64_t id() const { return id_; }

private:
    friend class TweenSystem;

    Handle(engine::WeakRef<TweenSystem> system, std::uint64_t id) : system_(std::move(system)), id_(id) {}
    // Applies `change` to the tween while it is running; returns this handle.
    template <class Change> Handle edit(Change change) const;

    engine::WeakRef<TweenSystem> system_;
    std::uint64_t id_ = 0;
};

} // namespace tween
