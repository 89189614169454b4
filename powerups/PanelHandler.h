#pragma once

#include "powerups/CountdownPanel.h"

// The free-daub panel (`GameController::selectThreeNumberPanel`): a 10-second countdown during
// which the next daub on the card is free. The free daub closes it at once; otherwise the free
// daub is forfeited when the time runs out. Either way play resumes.
class PanelHandler : public CountdownPanel<PanelHandler> {
public:
    // The label reads "10" when the panel opens, then 10s, 9s, ...
    static constexpr const char* labelSuffix = "s";

    // The close test: closes the panel once the time has run out or the free daub is used.
    void Check();

    nlohmann::json inspect() const override;

protected:
    // The opening: restarts the countdown.
    void onEnable() override;
};
