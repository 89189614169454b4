/*
 * Remembers the scale the target has on waking and restores it before each pop, so a pop cut short
 * cannot leave a smaller scale for the next one to grow to.
 */
#include "screens/PopInOnShow.h"

#include "platform/engine/Object.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"

void PopInOnShow::awake() {
    if (engine::Object* popped = target.get())
        restScale_ = popped->localScale();
}

void PopInOnShow::onEnable() {
    engine::Object* popped = target.get();
    if (!popped)
        return;
    tween::cancelAll(*popped);
    popped->setLocalScale(restScale_);
    tween::popIn(*popped, seconds);
}
