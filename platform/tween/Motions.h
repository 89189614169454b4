#pragma once

#include "platform/engine/Geometry.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Handle.h"

namespace engine {
class Object;
}

// Short motions made of the basic tweens, for any screen to share.
namespace tween {

// Reduced motion (a player's option): the motions below settle without bouncing or overshooting,
// and screens shorten or leave out what only decorates (`reducedMotion()`). Off by default.
void setReducedMotion(bool reduced);
bool reducedMotion();

// Scales `object` to `peak` times `rest` on every axis in `growSeconds` (linear), then, 0.05 s
// after the start, back to `rest` in 0.25 s, bouncing: a press (peak below 1) or a pulse (peak
// above 1). `rest` is the scale the object stands at (full size unless a layout shrank it).
void pulseScale(engine::Object& object, float peak, float growSeconds, engine::Vec3 rest = {1, 1, 1});

// The pop-in of a popup: the width and height scale drop to 0 at once and grow back to the scale
// the object had in `seconds`, overshooting a little (ease-out-back). The handle sets a delay.
Handle popIn(engine::Object& object, float seconds);

// The ease of a pop: `lively` (an overshoot or a spring), or ease-out-quad under reduced motion.
Ease popEase(Ease lively);

} // namespace tween
