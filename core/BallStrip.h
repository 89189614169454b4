#pragma once

// The strip of called balls as the calls leave it: the newest ball at the spawn point at its own
// scale, the older ones one spacing apart to its left, smaller.
namespace BallStrip {

inline constexpr float Spacing = 210;
inline constexpr float NewBallScale = 0.75f;
inline constexpr float OlderBallScale = 0.6f;
// How long a ball takes to slide to its place.
inline constexpr float SlideSeconds = 0.5f;

} // namespace BallStrip
