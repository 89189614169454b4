/*
 * Builds shared motions from scale tweens, picking their ease by one process-wide flag. The flag
 * is read as a motion starts, so changing it leaves running tweens alone.
 */
#include "platform/tween/Motions.h"

#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

#include <optional>

namespace tween {

namespace {

constexpr float settleDelaySeconds = 0.05f;
constexpr float settleSeconds = 0.25f;

bool reducedMotionOn = false;

} // namespace

void setReducedMotion(bool reduced) {
    reducedMotionOn = reduced;
}

bool reducedMotion() {
    return reducedMotionOn;
}

Ease popEase(Ease lively) {
    return reducedMotionOn ? Ease::OutQuad : lively;
}

void pulseScale(engine::Object& object, float peak, float growSeconds, engine::Vec3 rest) {
    scaleTo(object, rest * peak, growSeconds).setEase(Ease::Linear);
    // Started second, so it overwrites the growth while both run. With growSeconds 0.1 it takes
    // over about halfway to the peak.
    scaleTo(object, rest, settleSeconds).setDelay(settleDelaySeconds).setEase(popEase(Ease::OutBounce));
}

Handle popIn(engine::Object& object, float seconds) {
    return scaleFrom(object, 0.0f, 0.0f, std::nullopt, seconds).setEase(popEase(Ease::OutBack));
}

} // namespace tween
