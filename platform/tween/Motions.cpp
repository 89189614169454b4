/*
 * Builds ready-made scale motions by chaining settings onto the basic tweens.
 */
#include "platform/tween/Motions.h"

#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"

#include <optional>

namespace tween {

namespace {

constexpr float settleDelaySeconds = 0.05f;
constexpr float settleSeconds = 0.25f;

} // namespace

void pulseScale(engine::Object& object, float peak, float growSeconds) {
    scaleTo(object, {peak, peak, peak}, growSeconds).setEase(Ease::Linear);
    // Reads its start scale 0.05 s in, so it settles from wherever growth got to. Started second,
    // it steps second and overrides the first while both run.
    scaleTo(object, {1, 1, 1}, settleSeconds).setDelay(settleDelaySeconds).setEase(Ease::OutBounce);
}

Handle popIn(engine::Object& object, float seconds) {
    return scaleFrom(object, 0.0f, 0.0f, std::nullopt, seconds).setEase(Ease::OutBack);
}

} // namespace tween
