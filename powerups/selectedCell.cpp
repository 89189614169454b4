/*
 * Paints the slot of a picked number and has the number announced, both only in a valid game mode.
 */
#include "powerups/selectedCell.h"

#include "core/GameController.h"
#include "core/GameMode.h"
#include "powerups/SlotAppearance.h"

#include <nlohmann/json.hpp>

void selectedCell::AssignCellType() {
    if (!IsValidGametype(GameMode::current))
        return;
    if (const auto column = ApplySlotBackground(value, bgImg.get(), bgs))
        celltype = *column;
    // The announcement does not depend on the column, so a number without one is still passed on.
    if (GameController* game = GameController::inst.get())
        game->PlayBallsNumberSound(value);
}

void selectedCell::CellColor() {
    TintSlotByColumn(object(), celltype);
}

nlohmann::json selectedCell::inspect() const {
    return {{"value", value}, {"celltype", static_cast<int>(celltype)}};
}
