#pragma once

#include "platform/system/Random.h"

#include <cstddef>
#include <utility>
#include <vector>

// The game's one shuffle: forward Fisher–Yates in place on the engine's shared generator. Position
// k (from the first to the last but one) swaps with a position drawn uniformly from k to the end.
template <class T> void FisherYatesShuffle(std::vector<T>& list) {
    const int n = static_cast<int>(list.size());
    for (int k = 0; k + 1 < n; ++k) {
        const int j = engine::Random::range(k, n);
        if (j != k)
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(j)]);
    }
}
