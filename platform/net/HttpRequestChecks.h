#pragma once

#include <optional>
#include <string>
#include <string_view>

// The checks both HTTP clients (libcurl natively, the browser's fetch) make on a request before it
// is sent, so that the two refuse the same requests with the same words.
namespace engine {

std::string lowerCase(std::string_view text);
// `text` without the spaces, tabs and line breaks at either end.
std::string_view trim(std::string_view text);
// A header name is a token; neither part may smuggle in a line break or another header. The
// problem as the failure text, or none.
std::optional<std::string> headerProblem(const std::string& name, const std::string& value);

} // namespace engine
