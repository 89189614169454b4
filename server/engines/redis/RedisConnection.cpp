/*
 * Talks to one Redis node through hiredis and turns its replies into RedisReply values that own
 * their data. The constructor connects, sets the time-out for later commands and then logs in
 * through command(), the same path that later commands take.
 */
#include "server/engines/redis/RedisConnection.h"

#include "server/engines/redis/RedisError.h"

#include <sys/time.h>

namespace server {

namespace {

timeval asTimeval(std::chrono::milliseconds duration) {
    timeval value{};
    // 1500 ms becomes 1 s and 500000 microseconds; tv_usec has to stay below a million.
    value.tv_sec = static_cast<time_t>(duration.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>(duration.count() % 1000 * 1000);
    return value;
}

RedisReply copied(const redisReply& reply) {
    RedisReply copy;
    switch (reply.type) {
    case REDIS_REPLY_STRING:
        copy.kind = RedisReply::Kind::String;
        copy.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_STATUS:
        copy.kind = RedisReply::Kind::Status;
        copy.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_ERROR:
        copy.kind = RedisReply::Kind::Error;
        copy.text.assign(reply.str, reply.len);
        break;
    case REDIS_REPLY_INTEGER:
        copy.kind = RedisReply::Kind::Integer;
        copy.integer = reply.integer;
        break;
    case REDIS_REPLY_ARRAY:
        copy.kind = RedisReply::Kind::Array;
        copy.elements.reserve(reply.elements);
        // Nested arrays, such as those of a slot map, are copied by recursion.
        for (std::size_t index = 0; index < reply.elements; ++index)
            copy.elements.push_back(copied(*reply.element[index]));
        break;
    // Nil lands here, as does any reply type not listed above.
    default:
        copy.kind = RedisReply::Kind::Nil;
    }
    return copy;
}

} // namespace

RedisConnection::RedisConnection(const RedisAddress& address, std::chrono::milliseconds timeout,
                                 const std::string& password)
    : context_(redisConnectWithTimeout(address.host.c_str(), address.port, asTimeval(timeout)), &redisFree) {
    if (!context_)
        throw RedisError("Redis " + address.text() + ": out of memory while connecting", true);
    // Throwing here still frees the context, because context_ is already built.
    if (context_->err)
        throw RedisError("Redis " + address.text() + ": " + context_->errstr, true);
    // Has to come before AUTH, or a silent node could hold up the login.
    redisSetTimeout(context_.get(), asTimeval(timeout));
    if (!password.empty()) {
        auto answer = command({"AUTH", password});
        if (answer.isError())
            throw RedisError("Redis " + address.text() + " refused the password: " + answer.text, true);
    }
}

RedisReply RedisConnection::command(const std::vector<std::string>& words) {
    std::vector<const char*> arguments;
    std::vector<std::size_t> lengths;
    for (const auto& word : words) {
        // The pointers borrow from words; the explicit lengths let zero bytes through.
        arguments.push_back(word.data());
        lengths.push_back(word.size());
    }
    auto* reply = static_cast<redisReply*>(
        redisCommandArgv(context_.get(), static_cast<int>(words.size()), arguments.data(), lengths.data()));
    if (!reply)
        throw RedisError(std::string("Redis: ") + context_->errstr, true);
    // Owned before the copy, so the reply is freed even if copying throws.
    std::unique_ptr<redisReply, decltype(&freeReplyObject)> owned(reply, &freeReplyObject);
    return copied(*reply);
}

} // namespace server
