#pragma once

#include "platform/engine/Geometry.h"

#include <string>

namespace engine {

// The keys of keyboard play, and Backspace for text being typed. Escape is not among them: it
// arrives as the back key.
enum class Key { Left, Right, Up, Down, Enter, Space, Tab, B, P, Backspace };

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
        KeyDown,
        TextInput
    };
    Kind kind = Kind::PointerDown;
    Vec2 position{}; // canvas units, for pointer events
    int pointerId = 0;
    Key key = Key::Enter;  // for KeyDown
    std::string text = {}; // for TextInput: the characters typed, UTF-8
};

} // namespace engine
