/*
 * Stateless text helpers for the HTTP clients: they normalise header names and values, and refuse
 * a request header that could not be sent as a single well-formed line.
 */
#include "platform/net/HttpRequestChecks.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>

namespace engine {

std::string lowerCase(std::string_view text) {
    std::string result(text);
    // Goes through unsigned char because `std::tolower` is undefined for negative values.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The result is a view into the caller's text and must not outlive it; all-blank text gives an
// empty view.
std::string_view trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::string> headerProblem(const std::string& name, const std::string& value) {
    const bool nameIsToken = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) ||
               std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
    const bool valueIsClean = std::none_of(
        value.begin(), value.end(), [](unsigned char c) { return c == '\r' || c == '\n' || c == '\0'; });
    if (nameIsToken && valueIsClean)
        return std::nullopt;
    // Only the name is quoted, so the value does not reach the log.
    return fmt::format("bad request header '{}'", name);
}

} // namespace engine
