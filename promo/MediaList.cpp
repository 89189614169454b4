/*
 * Turns the document into icon and link pairs, all or nothing: the first problem empties the list
 * and returns an error.
 */
#include "promo/MediaList.h"

#include "promo/XmlReading.h"

#include <fmt/format.h>

namespace promo {

ParseResult<std::vector<SocialMediaData>> ParseMediaList(std::string_view xml) {
    ParseResult<std::vector<SocialMediaData>> result;
    pugi::xml_document document;
    if (auto problem = loadXml(document, xml)) {
        result.error = std::move(*problem);
        return result;
    }
    pugi::xpath_node_set media = document.select_nodes("//Media");
    // XPath results may come unsorted, and both the entries and the position named in the error
    // follow document order.
    media.sort();
    // Shared by all elements, since nested ones repeat the same text and could multiply the
    // output.
    std::size_t budget = readingBudget(xml);
    std::size_t position = 0;
    for (const pugi::xpath_node& found : media) {
        ++position;
        const pugi::xml_node icon = found.node().child("iconUrl");
        const pugi::xml_node link = found.node().child("mediaUrl");
        if (!icon || !link) {
            result.error = fmt::format("Media element {} has no {}", position, icon ? "mediaUrl" : "iconUrl");
            result.value.clear();
            return result;
        }
        std::optional<std::string> iconUrl = innerText(icon, budget);
        // The link is read only if the icon fitted the budget, so one check covers both.
        std::optional<std::string> mediaUrl = iconUrl ? innerText(link, budget) : std::nullopt;
        if (!mediaUrl) {
            result.error = "Media list refused: its values, nested inside one another, come to more than "
                           "twice the document's size";
            result.value.clear();
            return result;
        }
        result.value.push_back({std::move(*iconUrl), std::move(*mediaUrl)});
    }
    return result;
}

} // namespace promo
