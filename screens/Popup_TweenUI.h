#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <vector>

namespace engine {
class Object;
}

// A popup's staggered entrance. Each time the popup becomes visible it makes the `AlphaObjs` images
// transparent and, one frame later, plays the entrance: the `ScaleObj` entries spring up from nothing and the
// `MoveObj` lists fly in from above, below, the left and the right, each entry starting a little after the
// one before (the delay grows across the lists in that order). There is no exit animation: `Call_TweenOut`
// just hides the popup. Empty entries are skipped.
class Popup_TweenUI : public engine::Component {
public:
    // The popup that became visible last.
    inline static engine::WeakRef<Popup_TweenUI> _instance;

    // Authored with the screen.
    std::vector<engine::WeakRef<engine::Object>> ScaleObj;
    std::vector<engine::WeakRef<engine::Object>> MoveObj;
    std::vector<engine::WeakRef<engine::Object>> MoveObj_FromDown;
    std::vector<engine::WeakRef<engine::Object>> MoveObj_FromRight;
    std::vector<engine::WeakRef<engine::Object>> MoveObj_FromLeft;
    std::vector<engine::WeakRef<engine::Object>> AlphaObjs;

    // The running stagger delay.
    float _delay = 0.15f;

    void Call_TweenIn();
    void Call_TweenOut();

protected:
    void onEnable() override;
    // A popup hidden before its entrance began stays hidden: the pending entrance is dropped.
    void onDisable() override;
};
