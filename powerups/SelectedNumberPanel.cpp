/*
 * Shows the picked numbers and ends the extra ball. Opening reveals the slots, copies the
 * controller's `selectedNumbers` into them and starts the countdown. `Check` does the closing: it
 * reads the picks left from `SelectNumberPanel`, brings back the ball strip and bottom bar,
 * empties the list and lets play go on.
 */
#include "powerups/SelectedNumberPanel.h"

#include "core/GameController.h"
#include "core/GameListener.h"
#include "core/PlaySwitches.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/selectedCell.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

namespace {

constexpr float openSeconds = 5;

} // namespace

void SelectedNumberPanel::onEnable() {
    if (const GameController* game = GameController::inst.get()) {
        // One slot a picked number, as far as there are slots.
        const std::size_t shown = std::min(game->selectedNumbers.size(), cells.size());
        for (std::size_t i = 0; i < shown; ++i)
            engine::show(cells[i], true);
    }
    AssignValues();
    OpenCountdown(openSeconds, "5");
}

void SelectedNumberPanel::AssignValues() {
    const GameController* game = GameController::inst.get();
    if (!game)
        return;
    // A copy: announcing a number must not see the list change under it.
    const std::vector<int> picked = game->selectedNumbers;
    for (std::size_t i = 0; i < picked.size() && i < cells.size(); ++i) {
        engine::Object* slotObject = cells[i].get();
        selectedCell* slot = slotObject ? slotObject->getComponent<selectedCell>() : nullptr;
        if (!slot)
            continue;
        slot->value = picked[i];
        if (auto* text = slot->valueTxt.get())
            text->setText(std::to_string(slot->value));
        // Needs `value` already set, as it chooses the background and announces the number from
        // it.
        slot->AssignCellType();
    }
}

void SelectedNumberPanel::Check() {
    const SelectNumberPanel* pick = SelectNumberPanel::inst.get();
    const int picksLeft = pick ? pick->count : 0;
    // Both must hold to stay open: 3 seconds left with one pick undaubed stays, 3 seconds with no
    // pick closes, and 0 seconds closes with either. A missing pick panel counts as no picks, so
    // the panel closes then too.
    if (current > 0 && picksLeft != 0)
        return;
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    engine::show(game->selectedNumberPanel, false);
    engine::show(game->ballsScrollView, true);
    engine::show(game->bottomButtons, true);
    game->selected = false;
    game->ContinuePlay();
    PlaySwitches::Set(PlaySwitch::BallClock, true);
    // Numbers left here would show again at the next opening and make `ClosePickPanel` hand over
    // without a new pick.
    game->selectedNumbers.clear();
    // A pick daubed ends with its daub; one left undaubed ends here.
    if (picksLeft != 0)
        GameListeners::Tell([&](GameListener& listener) { listener.PickPanelClosed(game->Now()); });
}

nlohmann::json SelectedNumberPanel::inspect() const {
    auto numbers = nlohmann::json::array();
    for (const auto& handle : cells)
        if (const engine::Object* slotObject = handle.get(); slotObject && slotObject->activeSelf())
            if (const auto* slot = slotObject->getComponent<selectedCell>())
                numbers.push_back(slot->value);
    return {{"current", current},
            {"numbers", numbers},
            {"label", label()},
            {"fillAmount", fillAmount()},
            {"shown", object().activeInHierarchy()}};
}
