/*
 * Holds the groundwork shared by the promotion parsers: loading a document strictly, collecting
 * text under a cost limit and trimming links. A parser loads with `loadXml`, takes one allowance
 * from `readingBudget` and can pass it to several `innerText` calls, which all draw on it.
 */
#include "promo/XmlReading.h"

#include <fmt/format.h>

namespace promo {

std::optional<std::string> loadXml(pugi::xml_document& document, std::string_view xml) {
    const pugi::xml_parse_result result = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    if (!result)
        return fmt::format("XML is not well-formed: {} at offset {}", result.description(), result.offset);
    // pugixml itself accepts several top-level elements, so they are counted here: "<a/><b/>"
    // parses but is refused with a count of 2.
    int roots = 0;
    for (const pugi::xml_node& child : document.children())
        if (child.type() == pugi::node_element)
            ++roots;
    if (roots != 1)
        return fmt::format("XML is not well-formed: {} root elements instead of one", roots);
    return std::nullopt;
}

std::optional<std::string> innerText(const pugi::xml_node& node, std::size_t& budget) {
    std::string text;
    // Depth first without recursion, so that a deeply nested document cannot exhaust the stack.
    pugi::xml_node at = node.first_child();
    // Visits each descendant once, in document order. With a budget of 10, the content of
    // "<a>hi<b/></a>" costs 3 for the text node and 1 for "b", leaving 6. A node without children
    // gives an empty text, not none.
    while (at && at != node) {
        if (budget == 0)
            return std::nullopt;
        --budget;
        if (at.type() == pugi::node_pcdata || at.type() == pugi::node_cdata) {
            const std::string_view value = at.value();
            // Compared before subtracting, because the unsigned budget would otherwise wrap round
            // to a huge value.
            if (value.size() > budget)
                return std::nullopt;
            budget -= value.size();
            text += value;
        }
        if (at.first_child()) {
            at = at.first_child();
            continue;
        }
        // Climbs until a sibling is found. Testing for `node` first keeps the walk from going on
        // into the siblings of `node` itself.
        while (at != node && !at.next_sibling())
            at = at.parent();
        if (at != node)
            at = at.next_sibling();
    }
    return text;
}

std::size_t readingBudget(std::string_view xml) {
    return 2 * xml.size() + 64;
}

// Returns a view into the caller's text, which must outlive it. For "  ab " the first and last
// kept positions are 2 and 3, giving a length of 2.
std::string_view trimmedLink(std::string_view text) {
    constexpr std::string_view whiteSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(whiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(whiteSpace) - first + 1);
}

} // namespace promo
