/*
 * Hashes a key to its cluster slot, bit by bit and without a table.
 */
#include "server/engines/redis/RedisKeySlot.h"

namespace server {

namespace {

// Works from the highest bit down, starting at 0: "123456789" gives 0x31C3, which is slot 12739.
std::uint16_t crc16(std::string_view bytes) {
    std::uint16_t crc = 0;
    for (unsigned char byte : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ (byte << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

} // namespace

int redisKeySlot(std::string_view key) {
    auto open = key.find('{');
    if (open != std::string_view::npos) {
        auto close = key.find('}', open + 1);
        // "{u1}.x" is hashed as "u1", "{}x" whole.
        if (close != std::string_view::npos && close > open + 1)
            key = key.substr(open + 1, close - open - 1);
    }
    return crc16(key) % redisClusterSlots;
}

} // namespace server
