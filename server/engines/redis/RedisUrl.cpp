/*
 * Parses the ranks URL by cutting pieces off a view from the left: scheme, login, then each
 * address up to the next comma. What does not fit throws, so a RedisUrl returned from here has at
 * least one address, and exactly one unless it is a cluster.
 */
#include "server/engines/redis/RedisUrl.h"

#include <charconv>
#include <stdexcept>

namespace server {

namespace {

RedisAddress parseAddress(std::string_view text) {
    // The last colon splits: "cache:7000" gives "cache" and 7000. A colon at 0 would mean an empty
    // host.
    auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        throw std::invalid_argument("a Redis address needs host:port, not \"" + std::string(text) + "\"");
    int port = 0;
    auto digits = text.substr(colon + 1);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // end must reach the last character, or "70x" would pass as 70.
    if (error != std::errc() || end != digits.data() + digits.size() || port <= 0 || port > 65535)
        throw std::invalid_argument("not a port: \"" + std::string(digits) + "\"");
    return {std::string(text.substr(0, colon)), port};
}

} // namespace

RedisUrl RedisUrl::parse(std::string_view url) {
    RedisUrl parsed;
    std::string_view rest;
    if (url.starts_with("redis://")) {
        rest = url.substr(8);
    } else if (url.starts_with("redis-cluster://")) {
        parsed.cluster = true;
        rest = url.substr(16);
    } else {
        throw std::invalid_argument("ranks go to redis://host:port or redis-cluster://host:port,...");
    }
    // The last @ ends the login, so a password may contain @ and, as it is cut off before the
    // path, a slash too.
    if (auto at = rest.rfind('@'); at != std::string_view::npos) {
        auto login = rest.substr(0, at);
        if (!login.starts_with(':'))
            throw std::invalid_argument("a Redis login is written :password@ (no user name)");
        parsed.password = std::string(login.substr(1));
        rest = rest.substr(at + 1);
    }
    if (auto slash = rest.find('/'); slash != std::string_view::npos)
        rest = rest.substr(0, slash);
    // A comma at the very end is accepted; an empty address between two commas throws in
    // parseAddress().
    while (!rest.empty()) {
        auto comma = rest.find(',');
        parsed.nodes.push_back(parseAddress(rest.substr(0, comma)));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (parsed.nodes.empty())
        throw std::invalid_argument("no Redis address in the ranks URL");
    if (!parsed.cluster && parsed.nodes.size() > 1)
        throw std::invalid_argument("several Redis addresses make a cluster: redis-cluster://...");
    return parsed;
}

} // namespace server
