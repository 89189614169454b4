/*
 * Serves HTTP with Boost.Asio coroutines: accept() takes connections and starts one serve() for
 * each, which reads requests and answers them in turn until either side ends the connection. Each
 * connection runs on a strand of its own, so its state needs no lock; the set of connections is
 * shared, under connectionsMutex_. API calls go to the storage threads through callApi() unless
 * memory can answer them, and other paths are answered on the strand itself. After stop(), idle
 * connections are cancelled and busy ones end with the answer in progress.
 */
#include "server/http/HttpServer.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct HttpServer::Connection {
    explicit Connection(tcp::socket socket) : stream(std::move(socket)) {}
    beast::tcp_stream stream;
    // Waiting for a request to begin; read and written on the connection's strand only.
    bool idle = true;
    std::string address;
};

namespace {

// An operation given this token returns its error as the first tuple element instead of throwing,
// so the caller must look at it.
constexpr auto awaitTuple = asio::as_tuple(asio::use_awaitable);

// The largest body each call may have: a record is at most 256 KB.
std::uint64_t bodyLimit(std::string_view path) {
    if (path.ends_with("/record") || path == "/v1/events")
        return 256 * 1024;
    return 16 * 1024;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // percentDecoded() tests for this before it combines two digits.
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%41+b" becomes "A b": 4 * 16 + 1 is 65, and i skips both digits. A % without two hex
        // digits after it, as in "100%", is kept as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

std::map<std::string, std::string, std::less<>> queryOf(std::string_view query) {
    std::map<std::string, std::string, std::less<>> values;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const std::size_t equals = pair.find('=');
        // Splitting comes before decoding, so an encoded & or = stays inside its value.
        // "a=1&b&a=2" gives a the value 2, as the last one wins, and b an empty one.
        values[percentDecoded(pair.substr(0, equals))] =
            equals == std::string_view::npos ? "" : percentDecoded(pair.substr(equals + 1));
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
    return values;
}

} // namespace

// acceptor_ is built from acceptStrand_, so the strand must be declared before it in the class.
HttpServer::HttpServer(asio::io_context& io, asio::thread_pool& storageThreads, ApiRouter& api,
                       HttpContent content, Metrics& metrics, RateLimiter& perAddress, HttpSettings settings)
    : io_(io), storageThreads_(storageThreads), api_(api), content_(content), metrics_(metrics),
      perAddress_(perAddress), settings_(std::move(settings)), acceptStrand_(asio::make_strand(io)),
      acceptor_(acceptStrand_) {}

// These calls throw on failure, so a bad host or a port in use reaches the caller before anything
// is accepted.
void HttpServer::start() {
    const tcp::endpoint endpoint(asio::ip::make_address(settings_.host), settings_.port);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    // With port 0 in the settings the system picks one, and this reads back which.
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(acceptStrand_, accept(), asio::detached);
}

void HttpServer::stop() {
    // Set first, so that a connection finishing its request later sees it and leaves its loop.
    stopping_ = true;
    asio::post(acceptStrand_, [this] {
        boost::system::error_code ignored;
        acceptor_.close(ignored);
    });
    std::lock_guard lock(connectionsMutex_);
    // idle and the stream belong to the connection's strand, so the check and the cancel are
    // posted there; the captured pointer keeps the connection alive until then. Cancelling makes
    // the pending header read fail, which ends serve().
    for (const std::shared_ptr<Connection>& connection : connections_)
        asio::post(connection->stream.get_executor(), [connection] {
            if (connection->idle)
                connection->stream.cancel();
        });
}

asio::awaitable<void> HttpServer::accept() {
    while (acceptor_.is_open()) {
        auto [error, socket] = co_await acceptor_.async_accept(asio::make_strand(io_), awaitTuple);
        if (error)
            continue; // closed (the loop ends), or out of descriptors for a moment
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        auto connection = std::make_shared<Connection>(std::move(socket));
        {
            // Registered before serve() starts, because serve() removes it when it ends.
            std::lock_guard lock(connectionsMutex_);
            connections_.insert(connection);
        }
        asio::co_spawn(connection->stream.get_executor(), serve(connection), asio::detached);
    }
}

// A coroutine of its own rather than a lambda's: the call lives in its frame, not in captures.
asio::awaitable<ApiResponse> HttpServer::callApi(ApiRequest call) {
    // Here, on a storage thread, because the address's bucket may be in Redis.
    if (!perAddress_.allow(call.remoteAddress)) {
        ApiResponse refused =
            ApiResponse::Error(429, "too many requests from this address: try again in a moment");
        refused.route = "rate-limited";
        co_return refused;
    }
    co_return api_.handle(call);
}

std::string HttpServer::clientAddress(const std::string& peer, std::string_view forwardedFor) const {
    if (settings_.trustedProxy.empty() || peer != settings_.trustedProxy || forwardedFor.empty())
        return peer;
    // The balancer appends the address it saw: the last one is the only one it vouches for.
    auto last = forwardedFor.substr(
        forwardedFor.rfind(',') == std::string_view::npos ? 0 : forwardedFor.rfind(',') + 1);
    // From the trusted proxy, "a, b" yields "b" with its blank cut. A list that ends in a comma
    // leaves nothing, and the peer's own address is used.
    while (!last.empty() && last.front() == ' ')
        last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ')
        last.remove_suffix(1);
    return last.empty() ? peer : std::string(last);
}

asio::awaitable<void> HttpServer::serve(std::shared_ptr<Connection> connection) {
    beast::tcp_stream& stream = connection->stream;
    boost::system::error_code addressError;
    connection->address = stream.socket().remote_endpoint(addressError).address().to_string();
    // Lives outside the loop, since a read may also take in bytes of the next request.
    beast::flat_buffer buffer;
    while (!stopping_) {
        http::request_parser<http::string_body> parser;
        parser.header_limit(16 * 1024);
        // Bytes left over mean that the next request has already begun, so stop() must not cancel
        // it.
        connection->idle = buffer.size() == 0;
        // One deadline for the wait, the header and the body together; it also ends a kept
        // connection that stays silent.
        stream.expires_after(settings_.requestTimeout);
        auto [headerError, headerBytes] =
            co_await http::async_read_header(stream, buffer, parser, awaitTuple);
        connection->idle = false;
        if (headerError)
            break;
        // Taken after the header, so the measured time leaves out the wait for a request but
        // includes reading the body.
        const auto started = std::chrono::steady_clock::now();
        const std::string target(parser.get().target());
        const std::size_t question = target.find('?');
        const std::string path = target.substr(0, question);
        // A declared length over the limit is refused before any of the body is read; a chunked
        // body is stopped by the parser when it passes the limit.
        const std::uint64_t limit = bodyLimit(path);
        const bool declaredTooLarge = parser.content_length() && *parser.content_length() > limit;
        boost::system::error_code bodyError;
        if (declaredTooLarge) {
            // The same code the parser would give, so both cases end in the 413 below.
            bodyError = http::error::body_limit;
        } else if (!parser.is_done()) { // a request without a body is whole with its header
            parser.body_limit(limit);
            auto [readError, bodyBytes] = co_await http::async_read(stream, buffer, parser, awaitTuple);
            bodyError = readError;
        }
        // Any other read error, such as a lost peer or a time-out, ends the connection without an
        // answer.
        if (bodyError && bodyError != http::error::body_limit)
            break;

        const http::request<http::string_body>& request = parser.get();
        const std::string client = clientAddress(connection->address, request["X-Forwarded-For"]);
        const std::string method(request.method_string());
        // After a body error, unread bytes of that body would be taken for the next request, so
        // the connection is not kept.
        const bool keepAlive = request.keep_alive() && !stopping_ && !bodyError;
        const auto finish = [&](auto& response) {
            response.version(request.version());
            response.keep_alive(keepAlive);
            response.set(http::field::server, "bingo-server");
            response.set(http::field::access_control_allow_origin, settings_.corsOrigin);
            response.set(http::field::access_control_allow_headers, "Authorization, Content-Type");
            response.set(http::field::access_control_allow_methods, "GET, HEAD, POST, PUT, DELETE, OPTIONS");
            response.set(http::field::access_control_max_age, "600");
            // Works out Content-Length, so the body must be in place before finish() runs.
            response.prepare_payload();
        };
        const auto text = [&](unsigned status, std::string body, std::string_view contentType) {
            http::response<http::string_body> response{static_cast<http::status>(status), request.version()};
            if (!contentType.empty())
                response.set(http::field::content_type, contentType);
            response.body() = std::move(body);
            finish(response);
            return response;
        };

        unsigned status = 200;
        std::string route;
        std::optional<Response> reply;
        // Overwrites route, so a branch that wants another label sets it after this call.
        const auto answer = [&](ApiResponse response) {
            status = response.status;
            route = response.route;
            reply.emplace(text(response.status, std::move(response.body), response.contentType));
        };

        // The order counts: preflights are answered before any bucket is asked, and API paths pass
        // by the check here because they have their own further down. Every branch must fill
        // reply, which is sent at the end.
        if (bodyError) {
            answer(ApiResponse::Error(413, "the body is larger than this call takes"));
            route = "too-large";
        } else if (request.method() == http::verb::options) {
            answer({204, "", "", "preflight"});
        } else if (!ApiRouter::Handles(path) && !perAddress_.allowHere(client)) {
            answer(ApiResponse::Error(429, "too many requests from this address: try again in a moment"));
            route = "rate-limited";
        } else if (ApiRouter::Handles(path)) {
            ApiRequest call{
                method,
                path,
                queryOf(question == std::string::npos ? "" : std::string_view(target).substr(question + 1)),
                std::string(request[http::field::authorization]),
                request.body(),
                client};
            // A board kept in memory is answered here, past this process's own buckets, unless the
            // buckets are shared: then the storage thread asks them first.
            std::optional<ApiResponse> kept;
            // The lookup comes before allowHere(), so a call that misses and goes on to callApi()
            // is put to the limiter once, not twice.
            if (!perAddress_.shared() && (kept = api_.answerFromMemory(call))) {
                if (perAddress_.allowHere(client)) {
                    answer(std::move(*kept));
                } else {
                    answer(ApiResponse::Error(429,
                                              "too many requests from this address: try again in a moment"));
                    route = "rate-limited";
                }
            } else {
                // Only this coroutine waits: the strand's threads stay free while a storage thread
                // does the work.
                answer(
                    co_await asio::co_spawn(storageThreads_, callApi(std::move(call)), asio::use_awaitable));
            }
        } else if (path == "/healthz") {
            answer({200, R"({"status":"ok"})", "application/json", "/healthz"});
        } else if (path == "/metrics") {
            answer({200, metrics_.text(), "text/plain; version=0.0.4", "/metrics"});
        } else if (path == "/v1/config") {
            if (const std::optional<std::string> config = content_.config.current())
                answer({200, *config, "application/json", "/v1/config"});
            else
                answer(ApiResponse::Error(404, "no remote configuration is set"));
            route = "/v1/config";
        } else if (request.method() != http::verb::get && request.method() != http::verb::head) {
            answer(ApiResponse::Error(405, "this method is not allowed here"));
            route = "static";
        } else {
            // Dropping the 6 characters of "/feeds" turns "/feeds/media.xml" into "/media.xml".
            const bool feed = path == "/feeds/featured.xml" || path == "/feeds/media.xml";
            const std::optional<StaticFiles::Found> found =
                feed ? content_.feeds.find(path.substr(6), "")
                     : content_.webRoot.find(path, request[http::field::accept_encoding]);
            route = feed ? "/feeds" : "static";
            beast::error_code openError;
            http::file_body::value_type file;
            if (found)
                file.open(found->file.c_str(), beast::file_mode::scan, openError);
            if (!found || openError) {
                answer(ApiResponse::Error(404, "not found"));
                route = feed ? "/feeds" : "static";
            } else {
                http::response<http::file_body> response{http::status::ok, request.version()};
                response.set(http::field::content_type, found->contentType);
                if (!found->contentEncoding.empty())
                    response.set(http::field::content_encoding, found->contentEncoding);
                // Set even when the plain form is sent, since a cache must not hand one encoding
                // to a client that accepts another.
                if (found->compressible)
                    response.set(http::field::vary, "Accept-Encoding");
                response.set(http::field::cache_control, "no-cache");
                // Read before the file moves into the body, for the HEAD answer below.
                const std::uint64_t size = file.size();
                response.body() = std::move(file);
                finish(response);
                if (request.method() == http::verb::head) {
                    // HEAD takes over the finished headers without the body: a file of 1200 bytes
                    // still says Content-Length 1200, and none of them are sent.
                    http::response<http::empty_body> head{response.base()};
                    head.content_length(size);
                    reply.emplace(std::move(head));
                } else {
                    reply.emplace(std::move(response));
                }
            }
        }

        // A fresh deadline for writing, since the storage call may have used up the first.
        stream.expires_after(settings_.requestTimeout);
        auto [writeError, written] = co_await beast::async_write(stream, std::move(*reply), awaitTuple);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        metrics_.countRequest(route, status, seconds);
        spdlog::info("{} {} {} {:.2f} ms", method, path, status, seconds * 1000);
        if (writeError || !keepAlive)
            break;
    }
    // Tells the client that nothing more will come; an error is ignored, as the client may be gone
    // already. Erasing drops the set's share, and the connection is freed with its last pointer.
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    std::lock_guard lock(connectionsMutex_);
    connections_.erase(connection);
}

} // namespace server
