#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The generator that deals one game: the ball order and the cards. It is seeded from the game's
// seed alone, so that the same seed and mode deal the same game on every machine and whatever
// ran before. Its output is fixed: std::mt19937_64's sequence is the same everywhere, and the
// bounded draw and the shuffle below are written out here rather than left to the standard
// library's distributions, whose results differ between implementations.
class DealRandom {
public:
    // A game's seed is below this bound: 30 bits, six characters of a game code.
    static constexpr std::uint64_t SeedLimit = std::uint64_t{1} << 30;

    explicit DealRandom(std::uint64_t seed = 0) : generator_(seed) {}

    // Uniform in [0, bound); 0 when `bound` is 0. Draws above the largest multiple of `bound`
    // are rejected, so that no value is favoured.
    std::uint64_t below(std::uint64_t bound);
    // Uniform in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // The forward Fisher-Yates shuffle: for i from 1 to n - 1, swap element i - 1 with one drawn
    // uniformly from i - 1 to n - 1.
    void shuffle(std::vector<int>& values);

private:
    std::mt19937_64 generator_;
};
