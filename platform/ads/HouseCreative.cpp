/*
 * Holds one process-wide list of creatives, replaced whole by `use`.
 */
#include "platform/ads/HouseCreative.h"

#include <utility>

namespace engine {

namespace {

std::vector<HouseCreative>& stored() {
    static std::vector<HouseCreative> creatives;
    return creatives;
}

} // namespace

void HouseCreative::use(std::vector<HouseCreative> creatives) {
    stored() = std::move(creatives);
}

const std::vector<HouseCreative>& HouseCreative::all() {
    return stored();
}

const HouseCreative& HouseCreative::at(std::size_t index) {
    static const HouseCreative blank{};
    const auto& creatives = all();
    // Testing for empty first avoids a modulo by zero; with three creatives, index 7 picks 7 % 3 =
    // 1.
    return creatives.empty() ? blank : creatives[index % creatives.size()];
}

} // namespace engine
