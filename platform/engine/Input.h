#pragma once

#include "platform/engine/Geometry.h"

namespace engine {

// One input event, already mapped to canvas coordinates by the backend.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Back, FocusLost, FocusGained };
    Kind kind = Kind::PointerDown;
    Vec2 position{}; // canvas units, for pointer events
    int pointerId = 0;
};

} // namespace engine
