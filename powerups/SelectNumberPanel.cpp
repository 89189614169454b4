/*
 * Offers numbers still to daub and lets a pick or the countdown end the offer. Each opening draws
 * positions in the controller's current to-daub list, then looks the cells up by those positions
 * to fill the slots. The two steps fetch the list separately, so it must not change between them.
 * `Check` closes on time through `ClosePickPanel`, which either hands over to the picked-number
 * panel or restarts play.
 */
#include "powerups/SelectNumberPanel.h"

#include "core/GameController.h"
#include "core/GameListener.h"
#include "core/PlaySwitches.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr int slotCount = 4;
constexpr float openSeconds = 10;

} // namespace

// The draw comes first because `AssignValues` reads `randvalues`, and the marks of an earlier pick
// are cleared before the slots are filled.
void SelectNumberPanel::onEnable() {
    GenerateRandom();
    count = 0;
    for (const auto& slot : imgs) {
        engine::Object* shown = slot.get();
        if (!shown)
            continue;
        if (auto* cell = shown->getComponent<SelectingCell>())
            cell->selected = false;
        if (shown->childCount() > 0)
            shown->child(0).setActive(false);
    }
    AssignValues();
    OpenCountdown(openSeconds, "10");
}

void SelectNumberPanel::GenerateRandom() {
    // Cleared before the early return, so without a list no positions from an earlier opening
    // remain.
    randCount = 0;
    randvalues.clear();
    // The undaubed cells of the card in view; none when a dual game has neither card in view.
    GameController* game = GameController::inst.get();
    const CellList* source = game ? game->CurrentToDaubList() : nullptr;
    if (!source)
        return;
    // Four different positions of the cells still to daub (row-major), from the game's powerup
    // stream; a list of fewer cells gives all it has.
    randvalues = game->powerupStream.PanelPositions(static_cast<int>(source->size()), slotCount);
    randCount = static_cast<int>(randvalues.size());
    std::vector<int> numbers;
    for (int position : randvalues)
        if (const CellData* cell = (*source)[static_cast<std::size_t>(position)].get())
            numbers.push_back(cell->value);
    GameListeners::Tell([&](GameListener& listener) {
        listener.PickPanelShown(game->CardInViewIndex(), numbers, game->Now());
    });
}

void SelectNumberPanel::AssignValues() {
    GameController* game = GameController::inst.get();
    const CellList* source = game ? game->CurrentToDaubList() : nullptr;
    if (!source)
        return;
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(slotCount); ++i) {
        SelectingCell* slot = cells[i].get();
        if (!slot)
            continue;
        // A slot without a drawn cell (a card with fewer than four left) is not offered.
        const bool drawn = i < randvalues.size();
        // Set both ways, because a slot hidden at one opening must return at the next: with two
        // cells left, slots 0 and 1 show and 2 and 3 hide.
        slot->object().setActive(drawn);
        if (!drawn)
            continue;
        const CellData* cell = (*source)[static_cast<std::size_t>(randvalues[i])].get();
        if (!cell)
            continue;
        slot->value = cell->value;
        if (auto* text = slot->valueTxt.get())
            text->setText(std::to_string(slot->value));
        // Comes after `value` is set, since the column is worked out from it.
        slot->AssignCellType();
    }
}

void SelectNumberPanel::Check() {
    if (current > 0)
        return;
    ClosePickPanel();
}

void SelectNumberPanel::ClosePickPanel() {
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    engine::show(game->selectNumberPanel, false);
    engine::show(game->ballsScrollView, true);
    engine::show(game->bottomButtons, true);
    // With a number picked, the ball clock and play are left as they are;
    // `SelectedNumberPanel::Check` restarts both when that panel closes.
    if (!game->selectedNumbers.empty()) {
        game->selected = true;
        engine::show(game->selectedNumberPanel, true);
        return;
    }
    PlaySwitches::Set(PlaySwitch::BallClock, true);
    game->ContinuePlay();
    GameListeners::Tell([&](GameListener& listener) { listener.PickPanelClosed(game->Now()); });
}

nlohmann::json SelectNumberPanel::inspect() const {
    auto numbers = nlohmann::json::array();
    // Hidden slots are left out because they may still hold the number of an earlier opening.
    for (const auto& handle : cells)
        if (const SelectingCell* slot = handle.get(); slot && slot->object().activeSelf())
            numbers.push_back(slot->value);
    return {{"count", count},
            {"current", current},
            {"numbers", numbers},
            {"randvalues", randvalues},
            {"label", label()},
            {"fillAmount", fillAmount()},
            {"shown", object().activeInHierarchy()}};
}
