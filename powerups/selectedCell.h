#pragma once

#include "core/CellType.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

// The slot of the picked-number panel: shows the picked number on its column's background.
class selectedCell : public engine::Component {
public:
    engine::WeakRef<engine::Image> bgImg; // authored: the slot's background
    std::vector<render::SpriteRef> bgs;   // authored: one background a column, B to O
    cellType celltype = cellType::B;      // the column of `value`
    int value = 0;                        // the picked number
    engine::WeakRef<engine::Text> valueTxt;

    // Sets the column and background of `value` by the game mode and, in any of the four modes,
    // announces the number (`GameController::PlayBallsNumberSound`).
    void AssignCellType();
    // Tints the image of the slot's first child by column (no slot uses it).
    void CellColor();

    nlohmann::json inspect() const override;
};
