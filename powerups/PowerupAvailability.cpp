/*
 * Sets the button, its animation and its look from one value so that the three stay in step; a
 * part the object lacks is skipped.
 */
#include "powerups/PowerupAvailability.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoopAnimation.h"
#include "powerups/PowerupButtonLook.h"

void SetPowerupAvailable(engine::Object& powerup, bool available) {
    if (auto* button = powerup.getComponent<engine::Button>())
        button->setInteractable(available);
    if (auto* animation = powerup.getComponent<engine::LoopAnimation>())
        animation->setPlaying(available);
    if (auto* look = powerup.getComponent<PowerupButtonLook>())
        look->Show(available);
}
