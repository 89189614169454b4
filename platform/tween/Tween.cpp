/*
 * Describes each kind of motion as a track and hands it to the running engine's tween system,
 * which does the stepping. The "to" operations leave the start value empty and supply a reader, so
 * the start is taken when the delay ends. The "from" operations move the object at once and fix
 * both ends at the call.
 */
#include "platform/tween/Tween.h"

#include "platform/engine/Engine.h"
#include "platform/tween/TweenSystem.h"

namespace tween {

namespace {

float& component(engine::Vec3& vector, Axis axis) {
    switch (axis) {
    case Axis::X:
        return vector.x;
    case Axis::Y:
        return vector.y;
    case Axis::Z:
        break;
    }
    return vector.z;
}

engine::Vec3 readScale(engine::Object& object) {
    return object.localScale();
}
void writeScale(engine::Object& object, engine::Vec3 scale) {
    object.setLocalScale(scale);
}
engine::Vec3 readLocalPosition(engine::Object& object) {
    return object.localPosition();
}
void writeLocalPosition(engine::Object& object, engine::Vec3 position) {
    object.setLocalPosition(position);
}
engine::Vec3 readWorldPosition(engine::Object& object) {
    return object.worldPosition();
}
void writeWorldPosition(engine::Object& object, engine::Vec3 position) {
    object.setWorldPosition(position);
}

} // namespace

TweenSystem& system() {
    return engine::Engine::current().tweens();
}

Handle scaleTo(engine::Object& object, engine::Vec3 scale, float time) {
    return system().start(object, {{}, scale, readScale, writeScale}, time);
}

Handle scaleFrom(engine::Object& object, engine::Vec3 scale, float time) {
    // Must be read before the scale is overwritten, since it becomes the target. Without a reader
    // the start stays fixed, and this tween writes nothing until its delay ends.
    const engine::Vec3 original = object.localScale();
    object.setLocalScale(scale);
    return system().start(object, {scale, original, {}, writeScale}, time);
}

Handle scaleFrom(engine::Object& object, std::optional<float> x, std::optional<float> y,
                 std::optional<float> z, float time) {
    const engine::Vec3 original = object.localScale();
    // An axis without a value starts and ends at its present scale: from (2, 3, 1) with x and y 0,
    // the tween runs (0, 0, 1) to (2, 3, 1).
    return scaleFrom(object, {x.value_or(original.x), y.value_or(original.y), z.value_or(original.z)}, time);
}

Handle moveTo(engine::Object& object, engine::Vec3 position, float time, Space space) {
    if (space == Space::World)
        return system().start(object, {{}, position, readWorldPosition, writeWorldPosition}, time);
    return system().start(object, {{}, position, readLocalPosition, writeLocalPosition}, time);
}

Handle moveFrom(engine::Object& object, Axis axis, float worldValue, float time) {
    const engine::Vec3 original = object.worldPosition();
    engine::Vec3 placed = original;
    // With X and -300, an object at (100, 50, 0) is placed at (-300, 50, 0) and travels back to
    // (100, 50, 0).
    component(placed, axis) = worldValue;
    object.setWorldPosition(placed);
    return system().start(object, {placed, original, {}, writeWorldPosition}, time);
}

Handle valueTo(engine::Object& owner, float from, float to, float time) {
    // The number travels in x, the part a float callback receives. With no writer, the owner only
    // controls when the tween runs and how long it lives.
    return system().start(owner, {{from, 0}, {to, 0}, {}, {}}, time);
}

Handle valueTo(engine::Object& owner, engine::Vec2 from, engine::Vec2 to, float time) {
    return system().start(owner, {engine::Vec3(from), engine::Vec3(to), {}, {}}, time);
}

void cancelAll(engine::Object& object) {
    system().cancelAll(object);
}

bool isTweening(engine::Object& object) {
    return system().isTweening(object);
}

} // namespace tween
