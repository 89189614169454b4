#pragma once

#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace promo {

// Loads `xml` into `document` with pugixml's default options: no document type processing, so no
// external entities, and nothing is ever fetched. Returns why the text is not a well-formed
// document with one root element, or none when it is.
std::optional<std::string> loadXml(pugi::xml_document& document, std::string_view xml);

// All the text inside `node`, its character data and CDATA sections at any depth concatenated in
// document order, without trimming. Reading it spends `budget`: one unit per node visited and per
// byte of text. None once the budget runs out, so that values nested inside one another (each
// holding all the others) cannot make a small document cost time and memory without bound.
std::optional<std::string> innerText(const pugi::xml_node& node, std::size_t& budget);

// `text` without the XML white space (space, tab, carriage return, line feed) around it: a link in
// a pretty-printed document stands on its own indented line.
std::string_view trimmedLink(std::string_view text);

// A reading budget that any document whose values do not overlap stays within: twice its size
// (text converted to UTF-8 from Latin-1 doubles) plus a little.
std::size_t readingBudget(std::string_view xml);

} // namespace promo
