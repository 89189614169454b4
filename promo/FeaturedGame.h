#pragma once

#include "promo/ParseResult.h"

#include <optional>
#include <string>
#include <string_view>

namespace promo {

// What the featured-game document names: the first "//game/gameIconUrl" and the first
// "//game/gameUrl" element in document order, each optional and possibly from different `game`
// elements. The values are the elements' inner texts, unchanged.
struct FeaturedGame {
    std::optional<std::string> gameIconUrl;
    std::optional<std::string> gameUrl;
};

// Reads a featured-game document; fails only when it is not well-formed.
ParseResult<FeaturedGame> ParseFeaturedGame(std::string_view xml);

} // namespace promo
