#pragma once

#include <functional>

// What the game core announces to the layers built on it. Each is a function that the listening
// layer installs (the powerups connect themselves when their meter wakes); an empty one means
// nobody listens, and the game goes on.
struct GameEvents {
    // A timely daub of the latest ball, worth `meterPoints` to the powerup meter.
    inline static std::function<void(float meterPoints)> timelyDaub;
    // A number picked with the extra ball was daubed.
    inline static std::function<void()> pickedNumberDaubed;
    // The pending free daub was used.
    inline static std::function<void()> freeDaubUsed;
};
