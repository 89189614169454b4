#pragma once

#include <string>
#include <string_view>

namespace server {

// A player's secret: 32 random bytes from the system's generator, sent to the player once as 64
// hex digits and stored only as its SHA-256.
struct Token {
    static std::string Generate();
    // The hex SHA-256 of `text`: how a token is stored and looked up, and how a record is known.
    static std::string Hash(std::string_view text);
};

} // namespace server
