/*
 * Sets a powerup button's interactable flag, tells the listeners if that changed it, and brings
 * the animation and look into line.
 */
#include "powerups/PowerupAvailability.h"

#include "core/GameListener.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/LoopAnimation.h"
#include "powerups/ButtonFill.h"
#include "powerups/PowerupButtonLook.h"

void SetPowerupAvailable(engine::Object& powerup, bool available) {
    bool changed = false;
    if (auto* button = powerup.getComponent<engine::Button>()) {
        // Compared before the flag is overwritten, so that setting the same value again announces
        // nothing.
        changed = button->interactable != available;
        button->setInteractable(available);
    }
    if (const auto* fill = powerup.getComponent<ButtonFill>(); fill && changed)
        GameListeners::Tell(
            [&](GameListener& listener) { listener.PowerupAvailability(fill->myPowerType, available); });
    // Runs even without a change: setPlaying ignores a repeated value, so a running loop keeps its
    // phase.
    if (auto* animation = powerup.getComponent<engine::LoopAnimation>())
        animation->setPlaying(available);
    if (auto* look = powerup.getComponent<PowerupButtonLook>())
        look->Show(available);
}
