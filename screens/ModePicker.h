#pragma once

#include "rules/Gametype.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"

#include <vector>

namespace engine {
class Image;
class Object;
} // namespace engine

// The menu's choice among the four game modes. Choosing a mode sets `MenuScript::myGameType`, which Play then
// starts; the tile of the current mode is marked each time the picker is shown and whenever the choice
// changes. The mode is not stored: a fresh process starts on single-card easy.
class ModePicker : public engine::Component {
public:
    // Authored with the screen, one entry per mode in `Gametype` order.
    std::vector<engine::WeakRef<engine::Image>> modeTiles;
    std::vector<engine::WeakRef<engine::Object>> selectedMarks;
    render::SpriteRef tileSprite;
    render::SpriteRef selectedTileSprite;

    void SelectMode(Gametype mode);

protected:
    void onEnable() override;

private:
    void MarkCurrent();
};
