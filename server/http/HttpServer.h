#pragma once

#include "server/api/ApiRouter.h"
#include "server/content/ConfigFile.h"
#include "server/content/StaticFiles.h"
#include "server/support/Metrics.h"
#include "server/support/RateLimiter.h"

#include <atomic>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message_generator.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <unordered_set>

namespace server {

// What the HTTP side serves besides the API: the browser build at `/`, the remote
// configuration and the two feed documents.
struct HttpContent {
    ConfigFile& config;
    StaticFiles& webRoot;
    StaticFiles& feeds;
};

struct HttpSettings {
    std::string host = "127.0.0.1";
    unsigned short port = 8080;
    // A request must arrive whole within this, and an idle connection closes after it.
    std::chrono::milliseconds requestTimeout{15000};
    // The origin allowed to call the API from a page served elsewhere ("*": any).
    std::string corsOrigin = "*";
    // The load balancer's address: a request from it is the client's that its X-Forwarded-For
    // names last. From any other address that header is not believed.
    std::string trustedProxy;
};

// The HTTP/1.1 server: one coroutine a connection on its own strand, any number of I/O threads
// running the io_context. Calls that reach storage hop to the storage threads and back, so a slow
// database never holds an I/O thread. Every answer is logged as one line (method, path, status,
// time) and counted in the metrics; no header is logged.
class HttpServer {
public:
    HttpServer(boost::asio::io_context& io, boost::asio::thread_pool& storageThreads, ApiRouter& api,
               HttpContent content, Metrics& metrics, RateLimiter& perAddress, HttpSettings settings);

    // Binds and starts accepting; throws boost::system::system_error when the address is taken.
    void start();
    // The port bound (the one asked for, or the system's choice for 0).
    unsigned short port() const { return port_; }
    // Stops accepting, closes idle connections and lets requests in flight finish; the
    // io_context then runs out of work.
    void stop();

private:
    struct Connection;
    using Response = boost::beast::http::message_generator;

    boost::asio::awaitable<void> accept();
    boost::asio::awaitable<void> serve(std::shared_ptr<Connection> connection);
    // Runs on a storage thread.
    boost::asio::awaitable<ApiResponse> callApi(ApiRequest call);
    // Who sent the request: the peer, or the client a trusted balancer forwards it for.
    std::string clientAddress(const std::string& peer, std::string_view forwardedFor) const;

    boost::asio::io_context& io_;
    boost::asio::thread_pool& storageThreads_;
    ApiRouter& api_;
    HttpContent content_;
    Metrics& metrics_;
    RateLimiter& perAddress_;
    HttpSettings settings_;
    boost::asio::strand<boost::asio::io_context::executor_type> acceptStrand_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex connectionsMutex_;
    std::unordered_set<std::shared_ptr<Connection>> connections_;
};

} // namespace server
