#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

// How a powerup button looks while it is available and while it is not: the picture of its image
// and a glow behind it that shows only while the powerup is ready. Authored on the button's
// object; `SetPowerupAvailable` switches it, and it takes the button's state when it is shown.
class PowerupButtonLook : public engine::Component {
public:
    engine::WeakRef<engine::Image> picture; // authored: the button's own image
    render::SpriteRef availableSprite;      // authored
    render::SpriteRef unavailableSprite;    // authored
    engine::WeakRef<engine::Object> glow;   // authored: shown only while available

    void Show(bool available);

protected:
    void onEnable() override;
};
