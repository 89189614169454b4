#pragma once

#include "rules/Gametype.h"

// The mode of the game the game screen plays. It is process-wide because it crosses scene loads:
// the menu's mode picker (or the command line) writes it before the game screen opens, the game
// screen reads it when it opens, and the four start operations write it, so a replay starts the
// same mode. Everything that depends on the mode (ball ranges, letters, one card or two) reads it
// here.
struct GameMode {
    inline static Gametype current = Gametype::SingleCardEasy;
};
