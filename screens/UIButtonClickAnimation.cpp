/*
 * Both motions use the same pulse helper with different sizes and times; only the press pop is
 * hooked to the button.
 */
#include "screens/UIButtonClickAnimation.h"

#include "platform/engine/Object.h"
#include "platform/tween/Motions.h"
#include "platform/ui/Button.h"

void UIButtonClickAnimation::awake() {
    // The button is looked up once, so one added later gets no press pop.
    if (auto* button = object().getComponent<engine::Button>())
        button->addPointerDownHandler([this] { PressPop(object()); });
}

void UIButtonClickAnimation::TweenButtons() {
    TweenButtons(object());
}

void UIButtonClickAnimation::PressPop(engine::Object& object) {
    tween::pulseScale(object, 0.9f, 0.025f);
}

void UIButtonClickAnimation::TweenButtons(engine::Object& object) {
    tween::pulseScale(object, 1.1f, 0.05f);
}
