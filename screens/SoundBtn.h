#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

class AudioManager;

// The sound-effects switch: flips the stored "Sound" (1 on, 0 off) and shows the matching icon.
// Every effect reads the setting when it plays, so the next one obeys at once; an effect already
// sounding plays to its end.
class SoundBtn : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<AudioManager> audioManager;
    engine::WeakRef<engine::Image> soundBtn; // shows the state
    render::SpriteRef soundOn;
    render::SpriteRef soundOff;

    void SoundBtnClicked();

protected:
    // Each time the control becomes visible it shows the stored state; an absent key reads off.
    void onEnable() override;
};
