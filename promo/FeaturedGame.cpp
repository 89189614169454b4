#include "promo/FeaturedGame.h"

#include "promo/XmlReading.h"

#include <cstdint>

namespace promo {

namespace {

// The inner text of the first match of `query`, or none when nothing matches. Only one value is
// read per query, in a single pass over its element, so it needs no limit.
std::optional<std::string> firstText(const pugi::xml_document& document, const char* query) {
    const pugi::xpath_node found = document.select_node(query);
    if (!found.node())
        return std::nullopt;
    std::size_t unlimited = SIZE_MAX;
    return innerText(found.node(), unlimited);
}

} // namespace

ParseResult<FeaturedGame> ParseFeaturedGame(std::string_view xml) {
    ParseResult<FeaturedGame> result;
    pugi::xml_document document;
    if (auto problem = loadXml(document, xml)) {
        result.error = std::move(*problem);
        return result;
    }
    result.value.gameIconUrl = firstText(document, "//game/gameIconUrl");
    result.value.gameUrl = firstText(document, "//game/gameUrl");
    return result;
}

} // namespace promo
