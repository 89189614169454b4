#include "screens/authoring/StoreHost.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fmt/format.h>
#include <string_view>

namespace {

constexpr const char* authoredStoreHost = "store.example.com";

// Letters, digits, dots and hyphens, then optionally ':' and a port from 1 to 65535. The host goes
// into a link the player opens: nothing else (a path, credentials, another scheme) may come with it.
bool isHostName(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view name = text.substr(0, colon);
    const bool nameOk = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
    });
    if (!nameOk || colon == std::string_view::npos)
        return nameOk;
    const std::string_view port = text.substr(colon + 1);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return !port.empty() && port.size() <= 5 && error == std::errc() && end == port.data() + port.size() &&
           std::isdigit(static_cast<unsigned char>(port.front())) && value >= 1 && value <= 65535;
}

} // namespace

std::string MenuStoreHost() {
    const char* host = std::getenv("BINGO_STORE_HOST");
    if (!host || !*host)
        return authoredStoreHost;
    if (!isHostName(host)) {
        // The refused value is not logged: it may hold a user name and password.
        engine::Log::warning(
            fmt::format("BINGO_STORE_HOST is refused: it is not a host name (letters, digits, "
                        "dots, hyphens and an optional port); using '{}'",
                        authoredStoreHost));
        return authoredStoreHost;
    }
    return host;
}
