/*
 * Pulses an object's scale, smaller for a press and larger for TweenButtons; the static calls pass
 * no rest scale.
 */
#include "screens/UIButtonClickAnimation.h"

#include "platform/engine/Object.h"
#include "platform/tween/Motions.h"
#include "platform/ui/Button.h"

void UIButtonClickAnimation::awake() {
    restScale_ = object().localScale();
    // The handler reads restScale_ at each press, so a later setRestScale applies from the next
    // one.
    if (auto* button = object().getComponent<engine::Button>())
        button->addPointerDownHandler([this] { tween::pulseScale(object(), 0.9f, 0.025f, restScale_); });
}

void UIButtonClickAnimation::TweenButtons() {
    tween::pulseScale(object(), 1.1f, 0.05f, restScale_);
}

void UIButtonClickAnimation::PressPop(engine::Object& object) {
    tween::pulseScale(object, 0.9f, 0.025f);
}

void UIButtonClickAnimation::TweenButtons(engine::Object& object) {
    tween::pulseScale(object, 1.1f, 0.05f);
}
