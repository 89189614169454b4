#include "platform/ui/LoopAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace engine {

namespace {

// sin(2 pi turns) for turns in [0, 1), within 4e-6 of std::sin: folded to a quarter wave, then
// the odd Taylor series to the 9th power. A handful of multiplications instead of a library call
// for every looping object in every frame.
float sineOfTurns(float turns) {
    const float folded = turns < 0.25f ? turns : turns < 0.75f ? 0.5f - turns : turns - 1.0f;
    const float x = folded * 2 * std::numbers::pi_v<float>;
    const float x2 = x * x;
    return x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880)))));
}

} // namespace

void LoopAnimation::setPlaying(bool value) {
    if (playing == value)
        return;
    playing = value;
    finished_ = false;
    cyclesDone_ = 0;
    if (!playing)
        restore();
    setUpdating(playing);
}

bool LoopAnimation::held() const {
    // On game time: it stands still while that does (time scale 0, a full-screen overlay).
    const Engine& world = engine();
    return world.time().timeScale <= 0 || world.covered() || (playsWhile && !playsWhile());
}

bool LoopAnimation::needsFrames() const {
    return moving() && !held();
}

void LoopAnimation::update() {
    if (!moving()) {
        setUpdating(false); // at rest: nothing to do until `setPlaying` or the next show
        return;
    }
    if (held())
        return;
    Object& target = object();
    if (!captured_) {
        restScale_ = target.localScale();
        restPosition_ = target.anchoredPosition();
        phase_ = 0;
        captured_ = true;
    }
    // The phase stays within one cycle: the sine of a large argument is slow and imprecise.
    phase_ += engine().time().deltaTime / std::max(0.05f, period);
    if (phase_ >= 1) {
        cyclesDone_ += static_cast<int>(phase_);
        phase_ -= std::floor(phase_);
        if (cycles > 0 && cyclesDone_ >= cycles) {
            restore();
            finished_ = true;
            setUpdating(false);
            return;
        }
    }
    const float wave = sineOfTurns(static_cast<float>(phase_));
    // A pulse grows from its rest scale and back; a wobble sways to both sides of its rest place.
    float swing = style == Style::Pulse ? (wave + 1) / 2 : wave;
    // The last of a counted run of cycles dies away to the rest look.
    if (cycles > 0 && cyclesDone_ == cycles - 1)
        swing *= static_cast<float>(1 - phase_);
    if (style == Style::Pulse) {
        const float factor = 1 + amplitude * swing;
        target.setLocalScale({restScale_.x * factor, restScale_.y * factor, restScale_.z});
    } else {
        target.setAnchoredPosition({restPosition_.x + amplitude * 100 * swing, restPosition_.y});
    }
}

void LoopAnimation::onEnable() {
    // A counted run plays again at each show.
    if (finished_) {
        finished_ = false;
        cyclesDone_ = 0;
        setUpdating(playing);
    }
}

void LoopAnimation::onDisable() {
    restore();
}

void LoopAnimation::restore() {
    if (!captured_)
        return;
    // Undoes just what the current style changes, so style must stay the same while a pose is
    // captured.
    if (style == Style::Pulse)
        object().setLocalScale(restScale_);
    else
        object().setAnchoredPosition(restPosition_);
    captured_ = false;
}

nlohmann::json LoopAnimation::inspect() const {
    return {{"playing", playing}, {"moving", moving()}};
}

} // namespace engine
