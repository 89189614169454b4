#include "promo/FeaturedGame.h"

#include "promo/XmlReading.h"

namespace promo {

namespace {

std::optional<std::string> firstText(const pugi::xml_document& document, const char* query) {
    const pugi::xpath_node found = document.select_node(query);
    if (!found.node())
        return std::nullopt;
    return innerText(found.node());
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
