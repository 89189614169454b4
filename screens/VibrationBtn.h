#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

// The vibration switch: flips the stored "Vibration" (1 on, 0 off) and shows the matching icon.
// Every control that vibrates reads the setting at the moment of its event; the switch itself
// gives no pulse.
class VibrationBtn : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::Image> vibrationBtn; // shows the state
    render::SpriteRef vibrationOn;
    render::SpriteRef vibrationOff;

    void VibrationBtnClicked();

protected:
    // Each time the control becomes visible it shows the stored state; an absent key reads off.
    void onEnable() override;
};
