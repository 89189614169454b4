#pragma once

#include "platform/engine/Geometry.h"

namespace engine {

// The keys of keyboard play. Escape is not among them: it arrives as the back key.
enum class Key { Left, Right, Up, Down, Enter, Space, Tab, B, P };

// One input event, already mapped to canvas coordinates by the backend. Focus is the window's
// keyboard focus alone; the app goes to the background when its window is minimised or hidden
// (on a phone: when the player leaves the app) and comes back to the foreground when it is shown
// again.
struct InputEvent {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        Back,
        FocusLost,
        FocusGained,
        AppBackground,
        AppForeground,
        KeyDown
    };
    Kind kind = Kind::PointerDown;
    Vec2 position{}; // canvas units, for pointer events
    int pointerId = 0;
    Key key = Key::Enter; // for KeyDown
};

} // namespace engine
