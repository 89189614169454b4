/*
 * Draws all numbers from one lazily made generator, so a seed fixes the whole sequence that later
 * draws share.
 */
#include "platform/system/Random.h"

namespace engine {

std::mt19937_64& Random::generator() {
    static std::mt19937_64 shared = [] {
        std::random_device entropy;
        std::seed_seq seeds{entropy(), entropy(), entropy(), entropy()};
        return std::mt19937_64(seeds);
    }();
    return shared;
}

void Random::seed(std::uint64_t value) {
    generator().seed(value);
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // The distribution includes both ends, so range(0, 6) draws 0 to 5. The check above also keeps
    // the subtraction from overflowing.
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator());
}

float Random::range(float minInclusive, float maxInclusive) {
    // Written as a negation so that a NaN bound also returns minInclusive.
    if (!(maxInclusive > minInclusive)) {
        return minInclusive;
    }
    return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(generator());
}

} // namespace engine
