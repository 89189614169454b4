#pragma once

#include "platform/system/Random.h"
#include "rules/Shuffle.h"

#include <vector>

// The game's shuffle on the engine's shared generator, for what is not part of a game's rules
// (the order of the powerup objects on the screen).
template <class T> void FisherYatesShuffle(std::vector<T>& list) {
    FisherYatesShuffle(list, [](int from, int to) { return engine::Random::range(from, to); });
}
