#pragma once

#include <cstdint>
#include <vector>

// The game's second random stream: which powerup a full meter offers and the extra ball's four
// numbers. It is seeded from the game's seed alone, apart from the deal's stream, so that the same
// game played the same way is offered the same powerups and numbers on every machine.
//
// The stream is SplitMix64 started at `gameSeed XOR Salt`: the n-th value (from 1) is the
// SplitMix64 mix of start + n × 0x9E3779B97F4A7C15. A bounded draw rejects values above the
// largest multiple of its bound, like the deal's. Because the n-th value depends on n alone, a
// resumed game goes on from the count of values drawn (`drawn`).
class PowerupStream {
public:
    static constexpr std::uint64_t Salt = 0x706F'7765'7275'7073; // "powerups"

    explicit PowerupStream(std::uint64_t gameSeed = 0, std::uint64_t drawn = 0);

    // Uniform in [0, bound); 0 when `bound` is 0.
    std::uint64_t below(std::uint64_t bound);
    // The position among `candidates` powerups (those not available now, in powerup order) that
    // a full meter offers.
    int Offer(int candidates);
    // The pick panel's positions among the `size` undaubed cells of a card (row-major): `wanted`
    // different ones (all of them when there are fewer), each drawn uniformly with repeats drawn
    // again.
    std::vector<int> PanelPositions(int size, int wanted);

    std::uint64_t drawn() const { return drawn_; }

private:
    std::uint64_t next();

    std::uint64_t start_;
    std::uint64_t drawn_;
};
