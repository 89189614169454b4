#include "rules/DealRandom.h"

#include "rules/Shuffle.h"

#include <limits>

std::uint64_t DealRandom::below(std::uint64_t bound) {
    if (bound == 0)
        return 0;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // 2^64 mod bound values at the top of the range would come up once more than the others.
    const std::uint64_t surplus = (top % bound + 1) % bound;
    std::uint64_t draw = generator_();
    while (draw > top - surplus)
        draw = generator_();
    return draw % bound;
}

int DealRandom::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const auto width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(below(width)));
}

void DealRandom::shuffle(std::vector<int>& values) {
    FisherYatesShuffle(values, [this](int from, int to) { return range(from, to); });
}
