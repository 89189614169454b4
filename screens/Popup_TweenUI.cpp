/*
 * Plays a popup's entrance as a chain of tweens that share one running delay. Becoming visible
 * schedules the entrance and being hidden cancels it. The entrance passes the delay by reference
 * from list to list, so each list starts where the one before stopped counting.
 */
#include "screens/Popup_TweenUI.h"

#include "platform/engine/Object.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace {

constexpr float entrySeconds = 0.25f;

// Places each entry at the world coordinate `from` on `axis` and brings it back after the running delay, one
// entry after another `step` seconds apart.
void flyIn(const std::vector<engine::WeakRef<engine::Object>>& entries, tween::Axis axis, float from,
           float& delay, float step) {
    for (const auto& entry : entries) {
        // An empty entry takes no step of the delay, so it leaves no gap in the rhythm.
        if (engine::Object* object = entry.get()) {
            tween::moveFrom(*object, axis, from, entrySeconds).setDelay(delay).setEase(tween::Ease::OutCirc);
            delay += step;
        }
    }
}

} // namespace

void Popup_TweenUI::onEnable() {
    _instance = engine::ref(this);
    for (const auto& entry : AlphaObjs)
        if (engine::Object* object = entry.get())
            if (auto* image = object->getComponent<engine::Image>())
                image->setAlpha(0);
    _delay = 0.1f;
    invoke("Call_TweenIn", 0, [this] { Call_TweenIn(); });
}

void Popup_TweenUI::onDisable() {
    // The name must match the one given to invoke, since it is what finds the pending call.
    cancelInvoke("Call_TweenIn");
}

void Popup_TweenUI::Call_TweenIn() {
    _delay = 0;
    object().setActive(true);
    // Collapsed before any delay runs; otherwise the entries would stand at full size until their
    // own tween began. With two `MoveObj` entries, starting at 0 and 0.2, the first of these
    // springs up at 0.4.
    for (const auto& entry : ScaleObj)
        if (engine::Object* target = entry.get())
            target->setLocalScale({0, 0, 0});
    flyIn(MoveObj, tween::Axis::Y, 1000, _delay, 0.2f);
    for (const auto& entry : ScaleObj) {
        if (engine::Object* target = entry.get()) {
            tween::scaleTo(*target, {1, 1, 1}, entrySeconds)
                .setDelay(_delay)
                .setEase(tween::popEase(tween::Ease::Spring));
            _delay += 0.1f;
        }
    }
    flyIn(MoveObj_FromDown, tween::Axis::Y, -1000, _delay, 0.1f);
    flyIn(MoveObj_FromLeft, tween::Axis::X, -2000, _delay, 0.1f);
    flyIn(MoveObj_FromRight, tween::Axis::X, 2000, _delay, 0.1f);
}

void Popup_TweenUI::Call_TweenOut() {
    object().setActive(false);
}
