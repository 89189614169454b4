#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"

// Press feedback of a button: when a pointer goes down on the button of its object, the object
// shrinks to 0.9 in 0.025 s and bounces back to its rest scale after 0.05 s (0.25 s,
// ease-out-bounce). Add it after the object's engine::Button, which it hooks when it wakes.
// Stores nothing.
class UIButtonClickAnimation : public engine::Component {
public:
    // A short grow-and-settle pulse: to 1.1 in 0.05 s (linear), then back to 1 in 0.25 s after a
    // 0.05 s delay (ease-out-bounce). The game core runs the same pulse (`tween::pulseScale`) on a
    // cell's button when a pattern through the cell is scored.
    void TweenButtons();

    // The scale the button stands at between presses: its own when it woke, until a layout for
    // another screen shape gives it another.
    void setRestScale(engine::Vec3 scale) { restScale_ = scale; }

    // Runs the press pop on `object`, which rests at full size.
    static void PressPop(engine::Object& object);
    // Runs the grow-and-settle pulse on `object`, with or without this component on it.
    static void TweenButtons(engine::Object& object);

protected:
    void awake() override;

private:
    engine::Vec3 restScale_{1, 1, 1};
};
