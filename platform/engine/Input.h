#pragma once

#include "platform/engine/Geometry.h"

namespace engine {

// The keys of keyboard play. Escape is not among them: it arrives as the back key.
enum class Key { Left, Right, Up, Down, Enter, Space, Tab, B, P };

// One input event, already mapped to canvas coordinates by the backend.
struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Back, FocusLost, FocusGained, KeyDown };
    Kind kind = Kind::PointerDown;
    Vec2 position{}; // canvas units, for pointer events
    int pointerId = 0;
    Key key = Key::Enter; // for KeyDown
};

} // namespace engine
