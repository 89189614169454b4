#pragma once

#include <cstdint>
#include <string_view>

namespace server {

constexpr int redisClusterSlots = 16384;

// The cluster slot of a key: CRC16 (XMODEM) of the key, or of its hash tag (the part between the
// first `{` and the next `}`, when not empty), modulo 16384. Keys that share a tag share a node.
int redisKeySlot(std::string_view key);

} // namespace server
