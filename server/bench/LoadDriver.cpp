/*
 * Loads a loopback HTTP server over raw blocking sockets and turns the answers into throughput and
 * latency figures. A run starts one thread per connection; the threads share a counter that hands
 * out request indexes, and each keeps its own latencies until it ends. Requests are prebuilt
 * bytes, and a connection waits for one answer before sending the next request. A status of 0
 * means that no answer was read.
 */
#include "server/bench/LoadDriver.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <charconv>
#include <fmt/format.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

int connectTo(int port) {
    int socketId = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(socketId);
        return -1;
    }
    int on = 1;
    setsockopt(socketId, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A receive that waits ten seconds fails, so a silent server ends as status 0 instead of
    // hanging the thread.
    timeval timeout{10, 0};
    setsockopt(socketId, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return socketId;
}

bool sendAll(int socketId, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return; otherwise SIGPIPE would by default end the process.
        auto sent = send(socketId, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Reads one answer (headers and a Content-Length body) and returns its status; 0 when the
// connection failed. `buffer` keeps what arrived past it; `body`, when given, gets the body.
int readAnswer(int socketId, std::string& buffer, std::string* body = nullptr) {
    std::size_t headerEnd;
    char chunk[16384];
    while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        auto got = recv(socketId, chunk, sizeof chunk, 0);
        if (got <= 0)
            return 0;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
    std::string_view headers(buffer.data(), headerEnd);
    int status = 0;
    // In "HTTP/1.1 200 OK" the status digits sit at offsets 9 to 11.
    if (headers.size() > 12)
        std::from_chars(headers.data() + 9, headers.data() + 12, status);
    std::size_t length = 0;
    for (std::string_view name : {"Content-Length: ", "content-length: "})
        if (auto at = headers.find(name); at != std::string_view::npos) {
            auto digits = headers.substr(at + name.size());
            std::from_chars(digits.data(), digits.data() + digits.size(), length);
        }
    // The four extra bytes are the blank line that ends the headers: 100 header bytes and a
    // 15-byte body make 119. Without a length header the body counts as empty.
    std::size_t total = headerEnd + 4 + length;
    while (buffer.size() < total) {
        auto got = recv(socketId, chunk, sizeof chunk, 0);
        if (got <= 0)
            return 0;
        buffer.append(chunk, static_cast<std::size_t>(got));
    }
    if (body)
        body->assign(buffer, headerEnd + 4, length);
    buffer.erase(0, total);
    return status;
}

double percentile(std::vector<double>& sorted, double fraction) {
    if (sorted.empty())
        return 0;
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return sorted[index];
}

} // namespace

WireAnswer exchange(int port, const WireRequest& request) {
    WireAnswer answer;
    int socketId = connectTo(port);
    if (socketId < 0)
        return answer;
    std::string buffer;
    if (sendAll(socketId, request.bytes))
        answer.status = readAnswer(socketId, buffer, &answer.body);
    close(socketId);
    return answer;
}

std::string LoadFigures::text() const {
    return fmt::format("{:9.0f}/s  p50 {:6.2f} ms  p99 {:6.2f} ms{}", perSecond, p50, p99,
                       failed ? fmt::format("  ({} failed)", failed) : std::string());
}

WireRequest wireRequest(const std::string& method, const std::string& target, const std::string& body,
                        const std::string& token) {
    std::string bytes =
        fmt::format("{} {} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n", method, target);
    if (!token.empty())
        bytes += fmt::format("Authorization: Bearer {}\r\n", token);
    if (method != "GET")
        bytes += fmt::format("Content-Type: application/json\r\nContent-Length: {}\r\n", body.size());
    bytes += "\r\n";
    bytes += body;
    return {std::move(bytes)};
}

LoadFigures LoadDriver::run(const NextRequest& next, int expectedStatus, std::chrono::milliseconds duration,
                            double rate) const {
    std::atomic<std::int64_t> issued{0};
    std::atomic<std::int64_t> failed{0};
    std::mutex mutex;
    std::vector<double> latencies;
    auto start = Clock::now() + std::chrono::milliseconds(50); // every connection open before
    auto end = start + duration;
    auto interval = rate > 0 ? std::chrono::duration<double>(1.0 / rate) : std::chrono::duration<double>(0);

    std::vector<std::thread> threads;
    for (int connection = 0; connection < connections_; ++connection)
        threads.emplace_back([&] {
            int socketId = connectTo(port_);
            std::string buffer;
            std::vector<double> mine;
            std::this_thread::sleep_until(start);
            for (;;) {
                // The shared counter gives each index to one thread only. next runs on several
                // threads at once, so it must allow concurrent calls, and the request it returns
                // must stay valid until the answer is in.
                auto index = issued++;
                // At 200 requests a second the interval is 5 ms, so index 10 is due 50 ms after
                // start, whichever connection takes it.
                auto due = rate > 0 ? start + std::chrono::duration_cast<Clock::duration>(interval * index)
                                    : Clock::now();
                if (due >= end)
                    break;
                const WireRequest* request = next(index);
                if (!request)
                    break;
                if (rate > 0)
                    std::this_thread::sleep_until(due);
                auto sent = rate > 0 ? due : Clock::now();
                int status = 0;
                // The server may have closed a kept-open connection, so a request without an
                // answer gets one more try on a new socket. The buffer is cleared because leftover
                // bytes belong to the old connection. Both tries fall within the one latency, and
                // the server may see the request twice.
                for (int attempt = 0; attempt < 2 && status == 0; ++attempt) {
                    if (socketId < 0 || attempt > 0) {
                        if (socketId >= 0)
                            close(socketId);
                        socketId = connectTo(port_);
                        buffer.clear();
                    }
                    if (socketId >= 0 && sendAll(socketId, request->bytes))
                        status = readAnswer(socketId, buffer);
                }
                if (status != expectedStatus)
                    ++failed;
                else
                    mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                // In an open loop that has fallen behind, due times may still lie before the end
                // when the clock is past it; this drops that backlog.
                if (Clock::now() >= end)
                    break;
            }
            if (socketId >= 0)
                close(socketId);
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (auto& thread : threads)
        thread.join();
    // Answers arriving after the end still count, so the time they took is included too, up to ten
    // seconds.
    auto elapsed =
        std::chrono::duration<double>(std::min(Clock::now(), end + std::chrono::seconds(10)) - start);
    std::sort(latencies.begin(), latencies.end());
    LoadFigures figures;
    figures.answered = static_cast<std::int64_t>(latencies.size());
    figures.failed = failed;
    // With no connections nothing waits for start, so elapsed is negative; the lower bound keeps
    // the division meaningful.
    figures.perSecond = static_cast<double>(latencies.size()) / std::max(elapsed.count(), 1e-9);
    figures.p50 = percentile(latencies, 0.50);
    figures.p99 = percentile(latencies, 0.99);
    return figures;
}

} // namespace bench
