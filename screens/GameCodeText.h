#pragma once

#include "platform/engine/Component.h"

// Shows the code of the game on the game screen (its mode and seed) in the text of its object,
// each time it is shown: on the game-over panel, the code a player reads out or enters again.
class GameCodeText : public engine::Component {
protected:
    void onEnable() override;
};
