#pragma once

#include "rules/GameRecord.h"
#include "rules/Gametype.h"

#include <cstdint>

namespace engine {
class Engine;
}

// Opens the game screen on a given deal: the mode and seed of an entered code or of the daily
// game, recorded as `kind`. Shows the menu's loading cover first, as Play does. On an install
// that has not seen the tutorial, the menu's tutorial opens first, as from Play, and the deal
// waits for its Done.
void StartDealtGame(engine::Engine& engine, Gametype mode, std::uint64_t seed, RecordKind kind);

// The tutorial's first Done: opens the game on the deal waiting for it; false when none waits.
bool StartWaitingDealtGame(engine::Engine& engine);
// The tutorial was closed without Done: the deal waiting for it is dropped, so that Play later
// deals a game of its own.
void ForgetWaitingDealtGame();
