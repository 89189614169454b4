#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Handle.h"

#include <optional>

namespace tween {

class TweenSystem;

enum class Space { Local, World };
enum class Axis { X, Y, Z };

// The running engine's tweens, which the operations below start tweens in.
TweenSystem& system();

// Each operation starts a tween bound to `object` (see TweenSystem for how tweens run) lasting
// `time` seconds of game time, with no delay and the out-expo ease until the handle says otherwise.

// Scales from the scale the object has when the delay ends to `scale`.
Handle scaleTo(engine::Object& object, engine::Vec3 scale, float time = 1);
// Sets the scale to `scale` at once and, after the delay, scales back to the scale it had before.
Handle scaleFrom(engine::Object& object, engine::Vec3 scale, float time = 1);
// The same for the named axes only; the others keep their scale throughout.
Handle scaleFrom(engine::Object& object, std::optional<float> x, std::optional<float> y,
                 std::optional<float> z, float time = 1);

// Moves from the position the object has when the delay ends to `position`, in `space`.
Handle moveTo(engine::Object& object, engine::Vec3 position, float time = 1, Space space = Space::Local);
// Places the object at once at the world coordinate `worldValue` on `axis` (the other axes
// unchanged) and, after the delay, moves it back in world space to where it was before.
Handle moveFrom(engine::Object& object, Axis axis, float worldValue, float time = 1);

// Reports a value going from `from` to `to` to the handle's update callback; the tween is bound
// to `owner`, which it halts and dies with.
Handle valueTo(engine::Object& owner, float from, float to, float time = 1);
Handle valueTo(engine::Object& owner, engine::Vec2 from, engine::Vec2 to, float time = 1);

// Drops the tweens bound to `object` without callbacks.
void cancelAll(engine::Object& object);
// True while a tween bound to `object` has not ended, including one still in its delay.
bool isTweening(engine::Object& object);

} // namespace tween
