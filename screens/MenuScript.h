#pragma once

#include "core/Gametype.h"
#include "platform/engine/Component.h"

// The main menu. For now it holds only the process-wide game mode, which crosses scene loads:
// the game screen reads it when it opens and its four starters write it, so a replay starts the
// same mode.
class MenuScript : public engine::Component {
public:
    inline static Gametype myGameType = Gametype::SingleCardEasy;
};
