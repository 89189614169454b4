#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server {

// One answer of Redis, copied out of hiredis's reply so that it outlives the connection.
struct RedisReply {
    enum class Kind { String, Status, Integer, Nil, Array, Error };

    Kind kind = Kind::Nil;
    std::string text; // a string, a status or an error message
    std::int64_t integer = 0;
    std::vector<RedisReply> elements;

    bool isError() const { return kind == Kind::Error; }
    bool isNil() const { return kind == Kind::Nil; }
};

} // namespace server
