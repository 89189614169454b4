#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace engine {

// The outcome of one HTTP request. `ok` is true when an answer arrived with a status below 400;
// otherwise `error` says why in a sentence fit for the log ("HTTP 404", "timed out (...)",
// "response larger than 2097152 bytes", "unsupported URL scheme 'ftp' (only http and https)").
// `status` is 0 when no answer arrived. `headers` are the final answer's (after redirects), with
// lower-case names; repeated headers are joined with ", ".
struct HttpResponse {
    bool ok = false;
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
    std::string error;

    // The body as raw bytes (images and other binary answers), without a copy.
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
    }
};

} // namespace engine
