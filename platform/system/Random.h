#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's shared random generator. It is seeded from std::random_device at first use unless
// `seed` is called (tests and the command line do, for repeatable games); the game never seeds it.
// Main thread only.
class Random {
public:
    static void seed(std::uint64_t value);

    // Uniform in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive]; `minInclusive` when the range is empty.
    static float range(float minInclusive, float maxInclusive);

    static std::mt19937_64& generator();
};

} // namespace engine
