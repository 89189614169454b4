#pragma once

#include "rules/Gametype.h"
#include "rules/GameRecord.h"

#include <cstdint>

namespace engine {
class Engine;
}

// Opens the game screen on a given deal: the mode and seed of an entered code or of the daily
// game, recorded as `kind`. Shows the menu's loading cover first, as Play does.
void StartDealtGame(engine::Engine& engine, Gametype mode, std::uint64_t seed, RecordKind kind);
