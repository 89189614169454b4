#include "promo/MoreGames.h"

#include "platform/system/LinkOpener.h"

#include <fmt/format.h>

namespace {

// An application identifier is letters, digits, dots and underscores; anything else is escaped so
// that it stays inside the query's value.
std::string percentEncoded(std::string_view text) {
    std::string result;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        const bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                                byte == '~';
        if (unreserved)
            result += character;
        else
            result += fmt::format("%{:02X}", byte);
    }
    return result;
}

} // namespace

std::string MoreGames::StorePageUrl(std::string_view bundleId) const {
    return fmt::format("https://{}/store/apps/details?id={}", storeHost, percentEncoded(bundleId));
}

void MoreGames::GameIconClicked(const std::string& bundleId) {
    engine::LinkOpener::open(StorePageUrl(bundleId));
}
