#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "powerups/CountdownPanel.h"

#include <vector>

// The picked-number panel (`GameController::selectedNumberPanel`): shows and announces the number
// picked with the extra ball for 5 seconds. Daubing the number on the card in that time closes it
// at once; otherwise the pick is discarded when the time runs out. Either way play resumes.
class SelectedNumberPanel : public CountdownPanel<SelectedNumberPanel> {
public:
    static constexpr const char* labelSuffix = "";

    // Authored: the slots (at least one), each carrying a selectedCell, in slot order.
    std::vector<engine::WeakRef<engine::Object>> cells;

    // The close test: closes the panel once the time has run out or no pick is left to daub.
    void Check();
    // Shows the picked numbers in the slots and announces them.
    void AssignValues();

    nlohmann::json inspect() const override;

protected:
    // The opening: shows a slot per picked number, fills and announces them, restarts the countdown.
    void onEnable() override;
};
