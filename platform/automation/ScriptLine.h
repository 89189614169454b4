#pragma once

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The reading of one automation line, apart from carrying it out: splitting it into words, checking
// the number of arguments, reading numbers, and writing the answer line. Pure functions, so that
// they can be tested and fuzzed alone.

// A command that cannot be carried out; its message becomes the error answer.
struct ScriptCommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A line to run: its text without a trailing carriage return, and its words (the first is the
// command). Lines without words and lines whose first word starts with '#' are none.
struct ScriptLine {
    std::string text;
    std::vector<std::string> words;
};

std::optional<ScriptLine> readScriptLine(std::string_view raw);

// The words of a line, split at spaces and tabs.
std::vector<std::string> scriptWords(std::string_view line);

// The text after the first `count` words, with its inner spacing kept.
std::string restAfterWords(std::string_view line, std::size_t count);

// Throws "usage: ..." unless the command (the first word) has `minimum` to `maximum` arguments.
void requireArgs(const std::vector<std::string>& words, std::size_t minimum, std::size_t maximum,
                 std::string_view usage);

// The whole of `text` as a number (finite, for floating point); throws naming `what` otherwise.
template <class Number> Number parseNumber(const std::string& text, std::string_view what) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        throw ScriptCommandError(fmt::format("{} must be a number, not '{}'", what, text));
    if constexpr (std::is_floating_point_v<Number>)
        if (!std::isfinite(value))
            throw ScriptCommandError(fmt::format("{} must be finite", what));
    return value;
}

// The answer as the one line the driver writes.
std::string answerLine(const nlohmann::json& answer);

} // namespace engine
