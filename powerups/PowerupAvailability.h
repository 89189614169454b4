#pragma once

namespace engine {
class Object;
}

// A powerup button is available exactly when the engine::Button on its object is interactable.
// Making it (un)available also plays (stops) the engine::LoopAnimation on the same object and
// switches its PowerupButtonLook, if it has one; there is no other record of availability.
void SetPowerupAvailable(engine::Object& powerup, bool available);
