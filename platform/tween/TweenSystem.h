#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tween {

// The running tweens. The engine ticks it once a frame, in its tween phase, with the game time
// that passed (0 while the time scale is 0, which freezes every tween).
//
// Every tween is bound to an object: it holds still, its delay included, while the object is not
// active in the hierarchy, and it is dropped without callbacks once the object is destroyed.
// Tweens never cancel one another; they step in the order they were started, so of two tweens
// writing the same property the later one wins within a frame. Callbacks may start and cancel
// tweens freely: a tween started during a tick takes its first step in the next tick.
class TweenSystem {
public:
    // What a tween animates. On each step the value is from + (to - from) * ease(progress), and the
    // last step gives exactly `to`. When `read` is set, `from` is read from the tween's object the
    // moment the delay ends, so that the tween starts wherever the property is by then. `write`
    // stores the value into the object on every step (a value tween, which only reports to its
    // callback, has none). Both are called only while the object is alive.
    struct Track {
        engine::Vec3 from;
        engine::Vec3 to;
        std::function<engine::Vec3(engine::Object&)> read;
        std::function<void(engine::Object&, engine::Vec3)> write;
    };

    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // Starts a tween bound to `object` that takes `time` seconds of game time (0 completes on its
    // first step), with no delay and the out-expo ease until the handle says otherwise.
    Handle start(engine::Object& object, Track track, float time);

    // Advances every tween by `deltaTime` seconds; a time of 0 or less advances nothing.
    void tick(double deltaTime);
    // Drops every tween without callbacks (a scene load).
    void clear();
    // Drops the tweens bound to `object` without callbacks.
    void cancelAll(const engine::Object& object);
    // True while a tween that has not ended is bound to an active object: the next tick moves
    // something (or counts down its delay).
    bool animating() const;
    // The objects those tweens are bound to, one entry a tween (for reports of what moves).
    std::vector<const engine::Object*> animatingObjects() const;
    // True while a tween bound to `object` has not ended, including one still in its delay.
    bool isTweening(const engine::Object& object) const;

private:
    friend class Handle;

    struct Tween {
        std::uint64_t id = 0;
        engine::WeakRef<engine::Object> object;
        Track track;
        double duration = 0;
        double delay = 0;
        double elapsed = 0;
        Ease ease = Ease::OutExpo;
        std::function<void(engine::Vec3)> onUpdate;
        std::function<void()> onComplete;
        bool begun = false;
        bool ended = false;
    };

    // The tween with this id that has not ended, or none.
    Tween* find(std::uint64_t id);
    void step(Tween& tween, double deltaTime);

    // In start order, so ascending by id. Each tween lives on the heap so that a tween being
    // stepped stays put while callbacks append new ones; ended tweens are erased after the tick.
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::uint64_t nextId_ = 1;
    bool ticking_ = false;
    engine::LifeToken life_ = engine::makeLifeToken();
};

} // namespace tween
