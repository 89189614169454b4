/*
 * Draws bounded numbers for one game from a single generator; shuffle goes through range and range
 * through below, so the order of calls decides the results.
 */
#include "rules/DealRandom.h"

#include "rules/Shuffle.h"
#include "rules/UniformBelow.h"

std::uint64_t DealRandom::below(std::uint64_t bound) {
    return UniformBelow(bound, generator_);
}

int DealRandom::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened to 64 bits before subtracting, because the span from INT_MIN to INT_MAX does not fit
    // an int.
    const auto width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(below(width)));
}

void DealRandom::shuffle(std::vector<int>& values) {
    FisherYatesShuffle(values, [this](int from, int to) { return range(from, to); });
}
