#pragma once

namespace tween {

// The curves a tween can follow. Each maps progress 0..1 to the eased fraction of the way from
// the start value to the target: 0 at the start, 1 (or very nearly 1) at the end.
enum class Ease { Linear, OutQuad, OutCirc, OutExpo, OutBounce, OutBack, Spring };

float linear(float p);
float easeOutQuad(float p);
float easeOutCirc(float p);
// 1 - 2^(-10 p): reaches 0.999 at p = 1, which is why a tween's last step sets its target exactly.
float easeOutExpo(float p);
float easeOutBounce(float p);
// Overshoots the target by about 10% (its maximum is about 1.0996) before settling on 1.
float easeOutBack(float p);
// A damped wobble around the target that starts at 0 and ends at 1; progress is clamped to 0..1.
float spring(float p);

// The eased fraction for `ease`; a tween's value is from + (to - from) * evaluate(ease, p).
float evaluate(Ease ease, float p);

} // namespace tween
