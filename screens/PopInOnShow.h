#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/WeakRef.h"

namespace engine {
class Object;
}

// The pop-in of a popup: each time its object is shown, `target` (the object itself or its dialog
// box) grows from nothing back to its authored scale in `seconds` (ease-out-back). A show while
// the last pop still plays starts it over from the authored scale.
class PopInOnShow : public engine::Component {
public:
    engine::WeakRef<engine::Object> target;
    float seconds = 0.35f;

protected:
    void awake() override;
    void onEnable() override;

private:
    engine::Vec3 restScale_{1, 1, 1};
};
