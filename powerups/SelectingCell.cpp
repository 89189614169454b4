/*
 * Turns a press on a slot into a pick: the number and the pick count are recorded first, then the
 * pick panel gives way to the picked-number panel.
 */
#include "powerups/SelectingCell.h"

#include "core/GameController.h"
#include "core/GameListener.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/SlotAppearance.h"

#include <nlohmann/json.hpp>
#include <string>

void SelectingCell::OnClick() {
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    game->selectedNumbers.push_back(value);
    GameListeners::Tell([&](GameListener& listener) { listener.NumberPicked(value, game->Now()); });
    if (SelectNumberPanel* panel = SelectNumberPanel::inst.get())
        ++panel->count;
    selected = true;
    game->selected = true;
    if (engine::Object* pick = game->selectNumberPanel.get())
        pick->setActive(false);
    // Must follow the push to `selectedNumbers`, which the opening panel reads to fill its slots.
    if (engine::Object* picked = game->selectedNumberPanel.get())
        picked->setActive(true);
}

void SelectingCell::AssignCellType() {
    // A value without a column keeps the former `celltype`.
    if (const auto column = ApplySlotBackground(value, bgImg.get(), bgs))
        celltype = *column;
}

void SelectingCell::CellColor() {
    TintSlotByColumn(object(), celltype);
}

nlohmann::json SelectingCell::inspect() const {
    return {{"value", value}, {"celltype", static_cast<int>(celltype)}, {"selected", selected}};
}
