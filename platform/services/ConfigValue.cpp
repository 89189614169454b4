/*
 * Turns one configuration value, held as JSON, into a boolean or a 64-bit integer on request. A
 * value whose source is `Static` gives false or 0 without its JSON being looked at. Otherwise both
 * conversions accept native JSON types or text, and throw `ConfigValueError` naming the key and
 * the shortened value when nothing fits.
 */
#include "platform/services/ConfigValue.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <string_view>

namespace engine {

namespace {

constexpr std::size_t kShownValueLength = 80;

// The size test must come first, since `std::equal` reads as many characters from `word` as `text`
// has. The casts keep bytes above 127 from reaching `std::tolower` as negative values, which is
// undefined.
bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    return text.size() == word.size() &&
           std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

ConfigValue::ConfigValue(std::string key, ValueSource source, nlohmann::json value)
    : key_(std::move(key)), source_(source), value_(std::move(value)) {}

bool ConfigValue::booleanValue() const {
    if (source_ == ValueSource::Static)
        return false;
    if (value_.is_boolean())
        return value_.get<bool>();
    // Other numbers, such as 2 or the floating-point 1.0, fall through to the error.
    if (value_.is_number_integer() && (value_ == 0 || value_ == 1))
        return value_ == 1;
    if (value_.is_string()) {
        const auto& text = value_.get_ref<const std::string&>();
        for (std::string_view yes : {"true", "yes", "on", "1"})
            if (equalsIgnoringCase(text, yes))
                return true;
        for (std::string_view no : {"false", "no", "off", "0"})
            if (equalsIgnoringCase(text, no))
                return false;
    }
    throw ConfigValueError(fmt::format("\"{}\" is {}, which is not a boolean (true/false, yes/no, on/off or "
                                       "1/0, in any letter case)",
                                       key_, describe()));
}

std::int64_t ConfigValue::longValue() const {
    if (source_ == ValueSource::Static)
        return 0;
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Tested before the signed case because `is_number_integer` is also true for unsigned numbers:
    // 9223372036854775808 would otherwise turn negative instead of being refused.
    if (value_.is_number_unsigned()) {
        if (value_.get<std::uint64_t>() <= largest)
            return static_cast<std::int64_t>(value_.get<std::uint64_t>());
    } else if (value_.is_number_integer()) {
        return value_.get<std::int64_t>();
    } else if (value_.is_string()) {
        const auto& text = value_.get_ref<const std::string&>();
        std::int64_t number = 0;
        const char* end = text.data() + text.size();
        const auto [stop, error] = std::from_chars(text.data(), end, number);
        // The whole text must be consumed, so "12ab", " 12" and "+12" are refused, as are
        // out-of-range numbers.
        if (!text.empty() && error == std::errc() && stop == end)
            return number;
    }
    throw ConfigValueError(fmt::format("\"{}\" is {}, which is not a 64-bit integer (a JSON integer or a "
                                       "decimal string from {} to {})",
                                       key_, describe(), std::numeric_limits<std::int64_t>::min(),
                                       std::numeric_limits<std::int64_t>::max()));
}

std::string ConfigValue::describe() const {
    // Invalid UTF-8 is replaced, as the default handler would throw a JSON error while the message
    // is being built.
    std::string shown = value_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (shown.size() > kShownValueLength)
        shown = shown.substr(0, kShownValueLength) + "...";
    return shown;
}

} // namespace engine
