#pragma once

#include <cstdint>
#include <limits>

// A uniform draw in [0, bound) from a stream of 64-bit values (`next()`); 0 when `bound` is 0.
// Values above the largest multiple of `bound` are drawn again, so that no value is favoured: the
// game's streams draw this way on every machine, not through the standard library's
// distributions, whose results differ between implementations.
template <class Next> std::uint64_t UniformBelow(std::uint64_t bound, Next&& next) {
    if (bound == 0)
        return 0;
    constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    // 2^64 mod bound values at the top of the range would come up once more than the others.
    const std::uint64_t surplus = (top % bound + 1) % bound;
    std::uint64_t draw = next();
    while (draw > top - surplus)
        draw = next();
    return draw % bound;
}
