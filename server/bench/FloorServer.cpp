// The floor of the server benchmark: a bare Boost.Beast HTTP server on the same coroutines and
// threads as bingo-server that answers every request with one fixed body. What bingo-server
// does above it (routing, storage, verification, metrics, logging) is what the benchmark weighs.
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto awaitTuple = asio::as_tuple(asio::use_awaitable);

asio::awaitable<void> serve(beast::tcp_stream stream) {
    beast::flat_buffer buffer;
    for (;;) {
        http::request<http::string_body> request;
        auto [readError, read] = co_await http::async_read(stream, buffer, request, awaitTuple);
        if (readError)
            break;
        http::response<http::string_body> response{http::status::ok, request.version()};
        response.set(http::field::content_type, "application/json");
        response.keep_alive(request.keep_alive());
        response.body() = R"({"status":"ok"})";
        response.prepare_payload();
        auto [writeError, written] = co_await http::async_write(stream, response, awaitTuple);
        if (writeError || !request.keep_alive())
            break;
    }
    boost::system::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
}

asio::awaitable<void> accept(tcp::acceptor& acceptor, asio::io_context& io) {
    for (;;) {
        auto [error, socket] = co_await acceptor.async_accept(asio::make_strand(io), awaitTuple);
        if (error)
            co_return;
        socket.set_option(tcp::no_delay(true));
        asio::co_spawn(socket.get_executor(), serve(beast::tcp_stream(std::move(socket))), asio::detached);
    }
}

} // namespace

// bingo-server-floor THREADS PORT_FILE: listens on a free loopback port and writes it to PORT_FILE.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: bingo-server-floor THREADS PORT_FILE\n";
        return 2;
    }
    const int threads = std::max(1, std::stoi(argv[1]));
    asio::io_context io(threads);
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    std::ofstream(argv[2]) << acceptor.local_endpoint().port() << "\n";
    asio::co_spawn(io, accept(acceptor, io), asio::detached);
    asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
    std::vector<std::thread> pool;
    for (int i = 1; i < threads; ++i)
        pool.emplace_back([&] { io.run(); });
    io.run();
    for (std::thread& thread : pool)
        thread.join();
    return 0;
}
