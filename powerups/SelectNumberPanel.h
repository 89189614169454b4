#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "powerups/CountdownPanel.h"
#include "powerups/SelectingCell.h"

#include <vector>

// The extra ball's pick panel (`GameController::selectNumberPanel`): four different undaubed
// numbers of the card in view, in random order, one per slot, and a 10-second countdown. A pick
// hands over to the picked-number panel; a time-out closes the panel and play resumes.
class SelectNumberPanel : public CountdownPanel<SelectNumberPanel> {
public:
    static constexpr const char* labelSuffix = "";

    std::vector<engine::WeakRef<SelectingCell>> cells; // authored: the four slots, in slot order
    // Picks made since the panel last opened (0 or 1); lowered when the picked number is daubed.
    int count = 0;
    std::vector<engine::WeakRef<engine::Object>> imgs; // authored: the same slots as objects

    // The close test: once the countdown has run out, closes the panel.
    void Check();
    // Gives the slots the numbers of the drawn positions.
    void AssignValues();
    // Closes the pick panel whatever the time: shows the ball strip and the bottom bar, then hands
    // over to the picked-number panel if a number was picked, else resumes play.
    static void ClosePickPanel();

    nlohmann::json inspect() const override;

protected:
    // The opening: draws four cells, clears the slots, fills them and restarts the countdown.
    void onEnable() override;

private:
    // Draws up to four different positions of the source list into `randvalues`.
    void GenerateRandom();

    std::vector<int> randvalues; // drawn positions in the source list, in drawing order
    int randCount = 0;
};
