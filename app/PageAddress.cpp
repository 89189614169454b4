/*
 * Walks a link's query from left to right and copies the pairs it accepts into an otherwise
 * default `Options`. Names and values are compared as written, without percent-decoding, and a
 * later accepted pair replaces an earlier one of the same name.
 */
#include "app/PageAddress.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

namespace app {

namespace {

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Options optionsFromAddress(std::string_view query) {
    Options options;
    if (query.starts_with('?'))
        query.remove_prefix(1);
    while (!query.empty()) {
        // Without another '&', `find` returns npos and `min` turns that into the remaining length.
        // In "seed=7&scene=2" end is 6, and 7 characters are removed, the '&' included.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view pair = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        if (name == "seed" && allDigits(value)) {
            std::uint64_t seed = 0;
            const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (error == std::errc() && rest == value.data() + value.size())
                options.seed = seed;
        } else if (name == "mode") {
            const auto& modes = modeNames();
            if (std::find(modes.begin(), modes.end(), value) != modes.end())
                options.mode = std::string(value);
        } else if (name == "scene" && value.size() == 1 && allDigits(value)) {
            options.scene = value[0] - '0';
        }
    }
    return options;
}

} // namespace app
