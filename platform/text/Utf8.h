#pragma once

#include <string>
#include <string_view>

namespace engine {

// Whether `text` is well-formed UTF-8: no stray continuation byte, no truncated, overlong or
// surrogate sequence, nothing beyond U+10FFFF. Text that is not cannot be written as JSON.
bool isUtf8(std::string_view text);

// `text` with every byte that is not part of a well-formed UTF-8 sequence written as a \xNN
// escape; well-formed text comes back as it is.
std::string escapedInvalidUtf8(std::string_view text);

} // namespace engine
