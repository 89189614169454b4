#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

class AudioManager;

// The music switch: flips the stored "Music" (1 on, 0 off) and shows the matching icon. Switching
// it off stops the music at once; switching it on restarts the music from the beginning.
class MusicBtn : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<AudioManager> audioManager;
    engine::WeakRef<engine::Image> musicBtn; // shows the state
    render::SpriteRef musicOn;
    render::SpriteRef musicOff;

    void MusicBtnClicked();

protected:
    // Each time the control becomes visible it shows the stored state; an absent key reads off.
    void onEnable() override;
};
