#pragma once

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
// document order, without trimming.
std::string innerText(const pugi::xml_node& node);

} // namespace promo
