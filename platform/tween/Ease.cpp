/*
 * Holds the easing formulas as plain functions without state, and evaluate picks one by its Ease
 * value. Only spring clamps its input; the others expect progress within 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tween {

namespace {

constexpr float backOvershoot = 1.70158f;

} // namespace

float linear(float p) {
    return p;
}

float easeOutQuad(float p) {
    // Fast at first, then slowing: p = 0.5 already gives 0.75.
    return 1 - (1 - p) * (1 - p);
}

float easeOutCirc(float p) {
    return std::sqrt(1 - (p - 1) * (p - 1));
}

float easeOutExpo(float p) {
    return 1 - std::exp2(-10 * p);
}

// Four parabolas that meet at 1. The first reaches 1 at p = 1/2.75, and the next dips to 0.75 at
// 1.5/2.75 before rising again.
float easeOutBounce(float p) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (p < 1 / d1)
        return n1 * p * p;
    if (p < 2 / d1)
        return n1 * (p - 1.5f / d1) * (p - 1.5f / d1) + 0.75f;
    if (p < 2.5f / d1)
        return n1 * (p - 2.25f / d1) * (p - 2.25f / d1) + 0.9375f;
    return n1 * (p - 2.625f / d1) * (p - 2.625f / d1) + 0.984375f;
}

float easeOutBack(float p) {
    // At p = 0 the terms are 1 - 2.70158 + 1.70158, which is 0.
    return 1 + (backOvershoot + 1) * std::pow(p - 1, 3.0f) + backOvershoot * std::pow(p - 1, 2.0f);
}

float spring(float p) {
    // Beyond 1, the fractional power of 1 - p would be NaN.
    p = std::clamp(p, 0.0f, 1.0f);
    return (std::sin(p * std::numbers::pi_v<float> * (0.2f + 2.5f * p * p * p)) * std::pow(1 - p, 2.2f) + p) *
           (1 + 1.2f * (1 - p));
}

float evaluate(Ease ease, float p) {
    switch (ease) {
    case Ease::Linear:
        return linear(p);
    case Ease::OutQuad:
        return easeOutQuad(p);
    case Ease::OutCirc:
        return easeOutCirc(p);
    case Ease::OutExpo:
        return easeOutExpo(p);
    case Ease::OutBounce:
        return easeOutBounce(p);
    case Ease::OutBack:
        return easeOutBack(p);
    case Ease::Spring:
        return spring(p);
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return p;
}

} // namespace tween
