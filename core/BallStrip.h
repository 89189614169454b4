#pragma once

#include "platform/engine/Geometry.h"

#include <cstddef>

// The strip of called balls as the calls leave it: the newest ball at the spawn point, the
// largest on the strip, and the older ones smaller in a row behind it, one spacing apart, in the
// strip's direction (to the left on a horizontal strip, downwards on a landscape column's).
namespace BallStrip {

// The ball is authored 190 units across: the newest fills a 176-unit strip, the older ones keep
// their numbers large enough to read across a room.
inline constexpr float NewBallScale = 0.92f;
inline constexpr float OlderBallScale = 0.68f;
// From the newest ball's centre to the next one's, and between older balls: a small gap between
// their rims.
inline constexpr float LatestGap = 162;
inline constexpr float Spacing = 138;
// How long a ball takes to slide to its place.
inline constexpr float SlideSeconds = 0.5f;

// The place of the ball called `age` calls ago (0 the newest), from the spawn point, on a strip
// running from the newest ball in `direction` (a unit vector).
inline engine::Vec3 Place(std::size_t age, engine::Vec2 direction) {
    const float distance = age == 0 ? 0 : LatestGap + Spacing * static_cast<float>(age - 1);
    return {direction.x * distance, direction.y * distance, 0};
}

inline float Scale(std::size_t age) {
    return age == 0 ? NewBallScale : OlderBallScale;
}

} // namespace BallStrip
