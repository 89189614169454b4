#pragma once

#include "core/CellType.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

// One number slot of the pick panel; pressing it picks its number.
class SelectingCell : public engine::Component {
public:
    cellType celltype = cellType::B; // the column of `value`
    int value = 0;                   // the number offered
    engine::WeakRef<engine::Text> valueTxt;
    bool selected = false;                // this slot was picked; cleared when the panel opens
    engine::WeakRef<engine::Image> bgImg; // authored: the slot's background
    std::vector<render::SpriteRef> bgs;   // authored: one background a column, B to O

    // The pick: the number joins `GameController::selectedNumbers` and the picked-number panel
    // replaces the pick panel; play stays paused.
    void OnClick();
    // Sets the column and background of `value` by the game mode; nothing for a number without one.
    void AssignCellType();
    // Tints the image of the slot's first child by column (no slot uses it).
    void CellColor();

    nlohmann::json inspect() const override;
};
