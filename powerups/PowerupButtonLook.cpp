/*
 * Switches the sprite and glow together, and on enabling rereads the button, where no button
 * counts as unavailable.
 */
#include "powerups/PowerupButtonLook.h"

#include "platform/ui/Button.h"

void PowerupButtonLook::Show(bool available) {
    if (auto* image = picture.get())
        image->setSprite(available ? availableSprite : unavailableSprite);
    if (auto* shine = glow.get())
        shine->setActive(available);
}

void PowerupButtonLook::onEnable() {
    const auto* button = object().getComponent<engine::Button>();
    Show(button && button->interactable);
}
