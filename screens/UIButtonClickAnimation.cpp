#include "screens/UIButtonClickAnimation.h"

#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"

namespace {

const engine::Vec3 fullSize{1, 1, 1};

// Back to full size after `delay`, bouncing.
void settle(engine::Object& object, float delay) {
    tween::scaleTo(object, fullSize, 0.25f).setDelay(delay).setEase(tween::Ease::OutBounce);
}

} // namespace

void UIButtonClickAnimation::awake() {
    if (auto* button = object().getComponent<engine::Button>())
        button->addPointerDownHandler([this] { PressPop(object()); });
}

void UIButtonClickAnimation::TweenButtons() {
    TweenButtons(object());
}

void UIButtonClickAnimation::PressPop(engine::Object& object) {
    tween::scaleTo(object, {0.9f, 0.9f, 0.9f}, 0.025f).setEase(tween::Ease::Linear);
    settle(object, 0.05f);
}

void UIButtonClickAnimation::TweenButtons(engine::Object& object) {
    tween::scaleTo(object, {1.1f, 1.1f, 1.1f}, 0.05f).setEase(tween::Ease::Linear);
    settle(object, 0.05f);
}
