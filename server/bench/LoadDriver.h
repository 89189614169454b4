#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// One request as it goes on the wire (method, target, headers and body), built once before the
// clock starts.
struct WireRequest {
    std::string bytes;
};

// What a run measured: requests answered per second, and latencies in milliseconds.
struct LoadFigures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    std::int64_t answered = 0;
    std::int64_t failed = 0; // no answer, or a status other than the one expected

    std::string text() const;
};

// HTTP/1.1 keep-alive load on one loopback port: `connections` sockets, each on a thread of its
// own, sending the requests `next` hands out until `duration` ends or `next` has none left.
// Closed loop (rate 0): each connection sends its next request when its last was answered, which
// finds the peak rate. Open loop (rate > 0): requests are due at fixed intervals, and each latency
// runs from the moment its request was due, so a server falling behind shows in the figures
// instead of slowing the load down.
class LoadDriver {
public:
    using NextRequest = std::function<const WireRequest*(std::int64_t index)>;

    LoadDriver(int port, int connections) : port_(port), connections_(connections) {}

    LoadFigures run(const NextRequest& next, int expectedStatus, std::chrono::milliseconds duration,
                    double rate = 0) const;

private:
    int port_;
    int connections_;
};

// One request on a connection of its own, for setting up a run: the status (0 when no answer
// came) and the body.
struct WireAnswer {
    int status = 0;
    std::string body;
};
WireAnswer exchange(int port, const WireRequest& request);

// "GET path HTTP/1.1" with keep-alive; the other methods carry a JSON body and, when given, a
// bearer token.
WireRequest wireRequest(const std::string& method, const std::string& target, const std::string& body = "",
                        const std::string& token = "");

} // namespace bench
