#pragma once

#include "promo/ParseResult.h"
#include "promo/SocialMediaData.h"

#include <string_view>
#include <vector>

namespace promo {

// Reads a media-list document: one entry per "//Media" element in document order, from the inner
// texts of its first `iconUrl` and first `mediaUrl` child elements, unchanged. A document that is
// not well-formed, or a `Media` element that lacks either child, fails the whole list.
ParseResult<std::vector<SocialMediaData>> ParseMediaList(std::string_view xml);

} // namespace promo
