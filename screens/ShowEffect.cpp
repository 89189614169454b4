/*
 * Plays a show effect with tweens on its object's scale and canvas group. awake fixes the rest
 * scale and finds or adds the group; onEnable then clears old tweens, sets the starting look and
 * starts the new ones.
 */
#include "screens/ShowEffect.h"

#include "platform/engine/Object.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

void ShowEffect::setRestScale(engine::Vec3 scale) {
    restScale_ = scale;
    restScaleSet_ = true;
}

void ShowEffect::awake() {
    // A layout may call setRestScale before the object wakes; the flag keeps that value from being
    // overwritten here.
    if (!restScaleSet_)
        restScale_ = object().localScale();
    group_ = object().getComponent<engine::CanvasGroup>();
    if (!group_)
        group_ = &object().addComponent<engine::CanvasGroup>();
}

void ShowEffect::onEnable() {
    engine::Object& self = object();
    tween::cancelAll(self);
    self.setLocalScale(restScale_);
    group_->alpha = fadeInSeconds > 0 ? 0.0f : 1.0f;
    if (popSeconds > 0)
        tween::popIn(self, popSeconds);
    if (growFrom != 1) {
        self.setLocalScale(restScale_ * growFrom);
        tween::scaleTo(self, restScale_, holdSeconds + fadeOutSeconds).setEase(tween::Ease::OutQuad);
    }
    engine::CanvasGroup* group = group_;
    if (fadeInSeconds > 0)
        tween::valueTo(self, 0, 1, fadeInSeconds)
            .setEase(tween::Ease::Linear)
            .setOnUpdate([group](float alpha) { group->alpha = alpha; });
    // The delay counts from the show: a fade-in of 0.2 and a hold of 1 start the fade-out at 1.2
    // s.
    if (fadeOutSeconds > 0)
        tween::valueTo(self, 1, 0, fadeOutSeconds)
            .setDelay(fadeInSeconds + holdSeconds)
            .setEase(tween::Ease::Linear)
            .setOnUpdate([group](float alpha) { group->alpha = alpha; })
            .setOnComplete([this] { object().setActive(false); });
}
