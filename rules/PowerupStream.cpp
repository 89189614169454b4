/*
 * Makes random values from a fixed start and a counter: next() advances the counter and mixes it,
 * below() bounds the value, and Offer and PanelPositions draw through below(). Each value taken
 * moves drawn_, including one that is rejected.
 */
#include "rules/PowerupStream.h"

#include "rules/UniformBelow.h"

#include <algorithm>

namespace {

constexpr std::uint64_t golden = 0x9E37'79B9'7F4A'7C15;

} // namespace

PowerupStream::PowerupStream(std::uint64_t gameSeed, std::uint64_t drawn)
    : start_(gameSeed ^ Salt), drawn_(drawn) {}

std::uint64_t PowerupStream::next() {
    // Counted first, so a new stream's first value uses 1 * golden. The unsigned arithmetic wraps
    // by design.
    ++drawn_;
    std::uint64_t z = start_ + drawn_ * golden;
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
    return z ^ (z >> 31);
}

std::uint64_t PowerupStream::below(std::uint64_t bound) {
    return UniformBelow(bound, [this] { return next(); });
}

int PowerupStream::Offer(int candidates) {
    // Without candidates nothing is drawn and the count stays put.
    return candidates > 0 ? static_cast<int>(below(static_cast<std::uint64_t>(candidates))) : 0;
}

std::vector<int> PowerupStream::PanelPositions(int size, int wanted) {
    std::vector<int> positions;
    // Capped at `size`, since the loop could not end if it sought more different positions than
    // exist.
    const int count = std::clamp(wanted, 0, std::max(size, 0));
    while (static_cast<int>(positions.size()) < count) {
        const int position = static_cast<int>(below(static_cast<std::uint64_t>(size)));
        if (std::find(positions.begin(), positions.end(), position) == positions.end())
            positions.push_back(position);
    }
    return positions;
}
