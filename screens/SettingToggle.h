#pragma once

#include "platform/render/Sprite.h"

#include <string_view>

namespace engine {
class Image;
}

// A stored on/off switch (1 on, anything else off) shown by one of two icons: what the music,
// sound and vibration switches share.
struct SettingToggle {
    std::string_view key;
    render::SpriteRef onIcon;
    render::SpriteRef offIcon;

    // Shows the stored state on `icon` (none: nothing to show).
    void Show(engine::Image* icon) const;
    // Flips the stored state, shows it on `icon` and returns whether the switch is now on.
    bool Flip(engine::Image* icon) const;
};
