#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The game's one shuffle: forward Fisher–Yates in place. Position k (from the first to the last but
// one) swaps with a position drawn by `draw(k, n)`, uniform in [k, n).
template <class T, class Draw> void FisherYatesShuffle(std::vector<T>& list, Draw&& draw) {
    const int n = static_cast<int>(list.size());
    for (int k = 0; k + 1 < n; ++k) {
        const int j = draw(k, n);
        if (j != k)
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(j)]);
    }
}
