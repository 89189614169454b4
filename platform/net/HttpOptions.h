#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Hands a completion to the thread that is to run it.
using HttpDelivery = std::function<void(std::function<void()>)>;

// How one request is made.
struct HttpOptions {
    // Time allowed to establish the connection (TLS handshake included).
    std::chrono::milliseconds connectTimeout{5000};
    // Time allowed for the whole transfer, connection and redirects included.
    std::chrono::milliseconds totalTimeout{15000};
    // The transfer is aborted once the body would grow past this many bytes.
    std::size_t maxResponseBytes = 2 * 1024 * 1024;
    // The request's method ("PUT", "DELETE"); empty: POST when there is a body, GET otherwise.
    std::string method;
    // Extra request headers (name, value). A name or value holding a line break fails the request.
    std::vector<std::pair<std::string, std::string>> headers;
    // Where the completion runs. Empty: on the main thread of the engine that is current when the
    // request is made (through `Engine::postToMainThread`), or on the client's worker thread when
    // no engine exists then.
    HttpDelivery deliver;
};

} // namespace engine
