/*
 * Moves a number in a straight line between two bounds by game time and logs it each frame; the
 * first ramp needs no call, as `isTransitioning` starts out true.
 */
#include "powerups/ValueTransition.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

float gameTime(const engine::Component& component) {
    return static_cast<float>(component.engine().time().time);
}

} // namespace

void ValueTransition::start() {
    currentValue = maxValue;
    transitionStartTime = gameTime(*this);
}

void ValueTransition::update() {
    if (isTransitioning) {
        const float elapsed = gameTime(*this) - transitionStartTime;
        // Going from 200 to 100 in 3 seconds, 1.5 seconds give t = 0.5 and a value of 150. A
        // duration of 0 or less jumps to the end instead of dividing by it.
        const float t = transitionTime > 0 ? std::clamp(elapsed / transitionTime, 0.0f, 1.0f) : 1.0f;
        currentValue = maxValue + (minValue - maxValue) * t;
        if (t >= 1)
            isTransitioning = false;
    }
    engine::Log::info(fmt::format("{}", currentValue));
}

void ValueTransition::StartTransition() {
    isTransitioning = true;
    transitionStartTime = gameTime(*this);
}

nlohmann::json ValueTransition::inspect() const {
    return {{"currentValue", currentValue}, {"isTransitioning", isTransitioning}};
}
