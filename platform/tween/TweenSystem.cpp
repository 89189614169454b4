/*
 * Runs tweens from start to removal. A tick steps the tweens present when it began, and each step
 * counts down the delay, writes the eased value, then runs callbacks. Cancelling and completing
 * only set `ended`; the sweep after the loop erases, so callbacks can end tweens without
 * disturbing the iteration.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace tween {

TweenSystem::TweenSystem() = default;

// Handles share this token, which tells them the system is gone.
TweenSystem::~TweenSystem() {
    *life_ = false;
}

Handle TweenSystem::start(engine::Object& object, Track track, float time) {
    auto tween = std::make_unique<Tween>();
    tween->id = nextId_++;
    tween->object = object.handle();
    tween->track = std::move(track);
    tween->duration = std::max(0.0f, time);
    tweens_.push_back(std::move(tween));
    return Handle({this, life_}, tweens_.back()->id);
}

void TweenSystem::tick(double deltaTime) {
    if (deltaTime > 0) {
        ticking_ = true;
        // Tweens appended by callbacks lie beyond `count` and wait for the next tick.
        const std::size_t count = tweens_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Tween& tween = *tweens_[i];
            if (!tween.ended)
                step(tween, deltaTime);
        }
        ticking_ = false;
    }
    // Runs even when no time passed, so cancelled tweens are still removed while the game is
    // frozen.
    std::erase_if(tweens_, [](const auto& tween) { return tween->ended || !tween->object; });
}

void TweenSystem::step(Tween& tween, double deltaTime) {
    engine::Object* object = tween.object.get();
    if (!object) {
        tween.ended = true;
        return;
    }
    if (!object->activeInHierarchy())
        return;
    if (!tween.begun) {
        // With a delay of 0.1 and ticks of 0.06, the first leaves 0.04 and the second reaches
        // -0.02, so the tween begins with 0.02 already elapsed.
        tween.delay -= deltaTime;
        if (tween.delay > 0)
            return;
        // The time left over after the delay ran out counts towards the first step.
        deltaTime = -tween.delay;
        tween.begun = true;
        if (tween.track.read)
            tween.track.from = tween.track.read(*object);
    }

    tween.elapsed += deltaTime;
    // A duration of 0 makes this true on the first step, so the division below is never reached
    // with a zero divisor.
    const bool last = tween.elapsed >= tween.duration;
    const Track& track = tween.track;
    const engine::Vec3 value =
        last ? track.to
             : track.from + (track.to - track.from) *
                                evaluate(tween.ease, static_cast<float>(tween.elapsed / tween.duration));
    if (track.write)
        track.write(*object, value);
    if (tween.onUpdate) {
        // Moved out for the call, so that the callback may replace its own tween's callbacks.
        auto onUpdate = std::move(tween.onUpdate);
        onUpdate(value);
        // A callback installed during the call is kept; otherwise the moved-out one returns for
        // the next step.
        if (!tween.onUpdate)
            tween.onUpdate = std::move(onUpdate);
    }
    // The update callback may have cancelled the tween or destroyed its object.
    if (!last || tween.ended)
        return;
    // Set before the completion callback, so inside it isTweening no longer counts this tween.
    tween.ended = true;
    if (tween.onComplete && tween.object) {
        auto onComplete = std::move(tween.onComplete);
        onComplete();
    }
}

void TweenSystem::clear() {
    // Within a tick the loop still indexes the vector and a callback may be running from a tween,
    // so they are only marked here and the tick erases them.
    if (!ticking_) {
        tweens_.clear();
        return;
    }
    for (auto& tween : tweens_)
        tween->ended = true;
}

void TweenSystem::cancelAll(const engine::Object& object) {
    for (auto& tween : tweens_)
        if (tween->object.get() == &object)
            tween->ended = true;
}

bool TweenSystem::animating() const {
    return std::ranges::any_of(tweens_, [](const auto& tween) {
        const engine::Object* object = tween->object.get();
        return !tween->ended && object && object->activeInHierarchy();
    });
}

std::vector<const engine::Object*> TweenSystem::animatingObjects() const {
    std::vector<const engine::Object*> objects;
    for (const auto& tween : tweens_)
        if (const engine::Object* object = tween->object.get();
            !tween->ended && object && object->activeInHierarchy())
            objects.push_back(object);
    return objects;
}

bool TweenSystem::isTweening(const engine::Object& object) const {
    return std::ranges::any_of(
        tweens_, [&](const auto& tween) { return !tween->ended && tween->object.get() == &object; });
}

TweenSystem::Tween* TweenSystem::find(std::uint64_t id) {
    // Binary search relies on ascending ids: start appends growing ids and erasing keeps the
    // order. Ended tweens can linger until the sweep, hence the extra checks.
    const auto at = std::ranges::lower_bound(tweens_, id, {}, [](const auto& tween) { return tween->id; });
    if (at == tweens_.end() || (*at)->id != id || (*at)->ended || !(*at)->object)
        return nullptr;
    return at->get();
}

} // namespace tween
