#pragma once

#include <atomic>
#include <httplib.h>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

// An HTTP server on 127.0.0.1 at a port the system picks, for tests of the network clients.
// Register handlers on `routes()`, then `start()`: the server answers on its own thread until the
// object is destroyed.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& routes() { return server_; }
    void start();

    int port() const { return port_; }
    // "http://127.0.0.1:<port><path>".
    std::string url(std::string_view path) const;

    // For handlers that answer slowly: sleeps up to `seconds`, but returns as soon as the server
    // is being shut down, so that a test never waits for a stalled handler.
    void stall(double seconds) const;

    // A loopback port on which nothing listens (bound once, then released).
    static int closedPort();

private:
    httplib::Server server_;
    int port_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace testsupport
