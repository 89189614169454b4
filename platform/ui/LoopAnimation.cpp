#include "platform/ui/LoopAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

namespace engine {

void LoopAnimation::setPlaying(bool value) {
    if (playing == value)
        return;
    playing = value;
    if (!playing)
        restore();
    setUpdating(playing);
}

void LoopAnimation::update() {
    if (!playing) {
        setUpdating(false); // authored at rest: nothing to do until `setPlaying`
        return;
    }
    Object& target = object();
    if (!captured_) {
        restScale_ = target.localScale();
        restPosition_ = target.anchoredPosition();
        phase_ = 0;
        captured_ = true;
    }
    // The phase stays within one cycle: the sine of a large argument is slow and imprecise.
    phase_ += engine().time().deltaTime / std::max(0.05f, period);
    if (phase_ >= 1)
        phase_ -= std::floor(phase_);
    float wave = std::sin(static_cast<float>(phase_) * 2 * std::numbers::pi_v<float>);
    if (style == Style::Pulse) {
        float factor = 1 + amplitude * (wave + 1) / 2;
        target.setLocalScale({restScale_.x * factor, restScale_.y * factor, restScale_.z});
    } else {
        target.setAnchoredPosition({restPosition_.x + amplitude * 100 * wave, restPosition_.y});
    }
}

void LoopAnimation::onDisable() {
    restore();
}

void LoopAnimation::restore() {
    if (!captured_)
        return;
    if (style == Style::Pulse)
        object().setLocalScale(restScale_);
    else
        object().setAnchoredPosition(restPosition_);
    captured_ = false;
}

nlohmann::json LoopAnimation::inspect() const {
    return {{"playing", playing}};
}

} // namespace engine
