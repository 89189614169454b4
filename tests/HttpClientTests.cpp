/*
 * Runs the HTTP client against a real server on the loopback interface and checks answers,
 * refusals, failures, size caps and cancelling. The fixture registers one route for each kind of
 * answer, starts the server and holds an Engine, because completions reach the main thread only
 * while frames run. Most tests go through fetch, which sends a GET and runs frames until the
 * completion has stored its response. The client is one shared instance that outlives each test,
 * so the fixture cancels what is left before its members go. The last test does without an engine
 * and gets its completion on another thread.
 */
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RunFramesUntil.h"

#include <condition_variable>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using testsupport::LoopbackServer;
using testsupport::runFramesUntil;

namespace {

// Every byte value, NULs included, as a binary answer.
std::string allByteValues() {
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes.push_back(static_cast<char>(value));
    // Twice over makes 512 bytes, the number that the size cap test uses as its exact limit.
    return bytes + bytes;
}

// "hello, player" (13 bytes) in the deflate encoding (zlib), 21 bytes on the wire.
std::string deflatedGreeting() {
    const unsigned char encoded[] = {0x78, 0xda, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0xd7, 0x51, 0x28, 0xc8,
                                     0x49, 0xac, 0x4c, 0x2d, 0x02, 0x00, 0x21, 0xfb, 0x04, 0xee};
    // The length is passed explicitly because the data contains a zero byte, at which a plain C
    // string would end.
    return {reinterpret_cast<const char*>(encoded), sizeof encoded};
}

class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        auto& routes = server.routes();
        routes.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Served-By", "loopback");
            res.set_content("hello, player", "text/plain");
        });
        routes.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(allByteValues(), "application/octet-stream");
        });
        routes.Get("/deflated", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Encoding", "deflate");
            res.set_content(deflatedGreeting(), "application/octet-stream");
        });
        routes.Get("/moved",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        routes.Get("/loop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        routes.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        routes.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        // The answer is held back long enough for the 300 ms time-out to strike first, and for the
        // cancel test to cancel a request that is still open.
        routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.stall(30);
            res.set_content("late", "text/plain");
        });
        routes.Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // No Content-Length: only the running count of received bytes can stop it.
        routes.Get("/large-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Five chunks of 1000 bytes. Under a cap of 1000 the first one just fits and the
            // second goes over. The call to done ends the body, and returning true tells the
            // server that the provider did not fail.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(1000, 'y');
                for (int i = 0; i < 5; ++i)
                    sink.write(chunk.data(), chunk.size());
                sink.done();
                return true;
            });
        });
        routes.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads, so what they record is written under the mutex
            // and the test reads it under the same mutex.
            std::lock_guard lock(receivedMutex);
            receivedBody = req.body;
            receivedType = req.get_header_value("Content-Type");
            receivedToken = req.get_header_value("X-Token");
            res.set_content(R"({"stored":true})", "application/json");
        });
        server.start();
    }

    // Completions capture locals of the test by reference, and the shared client would otherwise
    // carry an unfinished request into the next test. The body of the destructor runs before the
    // members are destroyed, so server and engine still exist here.
    ~HttpClientTest() override { HttpClient::instance().cancelAll(); }

    // Makes a GET and runs frames until its completion has run on this thread.
    HttpResponse fetch(const std::string& url, HttpOptions options = {}) {
        std::optional<HttpResponse> response;
        HttpClient::instance().get(url, std::move(options), [&](HttpResponse answer) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            response = std::move(answer);
        });
        // EXPECT and not ASSERT, because ASSERT returns without a value and works only in void
        // functions. If no answer comes, the caller gets a default response instead of a read from
        // an empty optional.
        EXPECT_TRUE(runFramesUntil(engine, [&] { return response.has_value(); }));
        return response.value_or(HttpResponse{});
    }

    LoopbackServer server;
    Engine engine;
    // Taken while the fixture is constructed, which happens on the thread that also runs the test
    // body and its frames.
    const std::thread::id mainThread = std::this_thread::get_id();

    std::mutex receivedMutex;
    std::string receivedBody;
    std::string receivedType;
    std::string receivedToken;
};

TEST_F(HttpClientTest, GetsTextAndBytesAndHandsThemToTheMainThreadAtTheEndOfAFrame) {
    bool done = false;
    HttpClient::instance().get(server.url("/text"), {}, [&](const HttpResponse&) { done = true; });
    // The call only queues the request; nothing can arrive before a frame drains the queue.
    EXPECT_FALSE(done);
    ASSERT_TRUE(runFramesUntil(engine, [&] { return done; }));

    HttpResponse text = fetch(server.url("/text"));
    EXPECT_TRUE(text.ok) << text.error;
    EXPECT_EQ(text.status, 200);
    EXPECT_EQ(text.body, "hello, player");
    // The server sets this header as X-Served-By; the lookup uses the name in lower case.
    EXPECT_EQ(text.headers["x-served-by"], "loopback");
    EXPECT_EQ(text.error, "");

    HttpResponse bytes = fetch(server.url("/bytes"));
    ASSERT_TRUE(bytes.ok) << bytes.error;
    const std::string expected = allByteValues();
    // Stops the test on a short body, since the subscripts below would read past its end.
    ASSERT_EQ(bytes.bytes().size(), expected.size());
    EXPECT_EQ(bytes.bytes()[0], 0u);
    // Holds only if bytes are handed out as unsigned: as a signed char this value would read as
    // -1.
    EXPECT_EQ(bytes.bytes()[255], 255u);
    EXPECT_EQ(bytes.body, expected);
}

TEST_F(HttpClientTest, FollowsARedirectAndReportsTheFinalAnswer) {
    HttpResponse moved = fetch(server.url("/moved"));
    EXPECT_TRUE(moved.ok) << moved.error;
    EXPECT_EQ(moved.status, 200);
    EXPECT_EQ(moved.body, "hello, player");
    EXPECT_EQ(moved.headers["x-served-by"], "loopback");
    // The location header belongs to the redirect answer, so finding it here would mean that
    // headers of both answers were mixed.
    EXPECT_EQ(moved.headers.count("location"), 0u);
}

TEST_F(HttpClientTest, PostsJsonWithItsContentTypeAndExtraHeaders) {
    std::optional<HttpResponse> response;
    HttpOptions options;
    options.headers = {{"X-Token", "abc123"}};
    HttpClient::instance().postJson(server.url("/echo"), R"({"event":"Bingo_Game_Start_1"})", options,
                                    [&](HttpResponse answer) { response = std::move(answer); });
    // The assertion also guards the uses of the optional below, which need it to hold a response.
    ASSERT_TRUE(runFramesUntil(engine, [&] { return response.has_value(); }));

    EXPECT_TRUE(response->ok) << response->error;
    EXPECT_EQ(response->body, R"({"stored":true})");
    std::lock_guard lock(receivedMutex);
    EXPECT_EQ(receivedBody, R"({"event":"Bingo_Game_Start_1"})");
    EXPECT_EQ(receivedType, "application/json");
    EXPECT_EQ(receivedToken, "abc123");
}

TEST_F(HttpClientTest, RefusesWhatItMustNotFetchBeforeAnyTransfer) {
    struct Case {
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string error;
    };
    // The error column holds only the start of the text, as a bad URL is followed by details. The
    // scheme is reported in lower case even when it was written in capitals. The line break in the
    // X-Evil value would otherwise end that header and add a Host line of its own to the request.
    const std::vector<Case> cases{
        {"file:///etc/passwd", {}, "unsupported URL scheme 'file' (only http and https)"},
        {"ftp://127.0.0.1/list", {}, "unsupported URL scheme 'ftp' (only http and https)"},
        {"FILE:///etc/passwd", {}, "unsupported URL scheme 'file' (only http and https)"},
        {"", {}, "bad URL: "},
        {"no scheme here", {}, "bad URL: "},
        {server.url("/text"), {{"X-Evil", "a\r\nHost: elsewhere"}}, "bad request header 'X-Evil'"},
        {server.url("/text"), {{"Bad Name", "x"}}, "bad request header 'Bad Name'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpOptions options;
        options.headers = c.headers;
        HttpResponse response = fetch(c.url, options);
        EXPECT_FALSE(response.ok);
        // Status 0 stands for no HTTP answer at all. A refusal still arrives through the
        // completion, so fetch works for it as for any other request.
        EXPECT_EQ(response.status, 0);
        EXPECT_TRUE(response.error.starts_with(c.error)) << response.error;
    }
}

TEST_F(HttpClientTest, ReportsEveryFailureWithAClearError) {
    struct Case {
        std::string name;
        std::string url;
        std::string error; // how the error text starts
        long status;
        std::chrono::milliseconds totalTimeout{10000};
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/";
    // The status tells how far each request got: 0 when no HTTP answer came, 200 when the headers
    // arrived but the body broke the cap, and 302 when the last redirect was not followed. Rows
    // without a time-out use the 10 seconds from the struct.
    const std::vector<Case> cases{
        {"connection refused", refused, "could not connect", 0},
        {"TLS with a plain server", "https://127.0.0.1:" + std::to_string(server.port()) + "/text",
         "TLS failure", 0},
        {"time-out", server.url("/slow"), "timed out", 0, std::chrono::milliseconds(300)},
        {"oversized with a length", server.url("/large"), "response larger than 1000 bytes", 200},
        {"oversized in chunks", server.url("/large-chunked"), "response larger than 1000 bytes", 200},
        {"not found", server.url("/missing"), "HTTP 404", 404},
        {"redirect loop", server.url("/loop"), "too many redirects (at most 3)", 302},
        {"redirect to a file", server.url("/to-file"), "unsupported protocol (only http and https)", 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOptions options;
        options.totalTimeout = c.totalTimeout;
        // Set for every case, so the other bodies have to stay below it: the page for 404 has 12
        // bytes, while the two large ones have 5000.
        options.maxResponseBytes = 1000;
        HttpResponse response = fetch(c.url, options);
        EXPECT_FALSE(response.ok);
        EXPECT_EQ(response.status, c.status);
        EXPECT_TRUE(response.error.starts_with(c.error)) << response.error;
        if (c.status != 404) {
            // A body cut off at the cap is dropped whole, so no caller can take a part of it for
            // the full answer.
            EXPECT_EQ(response.body, "");
        }
    }
    // An error answer keeps its body: it often says why.
    EXPECT_EQ(fetch(server.url("/missing")).body, "no such page");
}

TEST_F(HttpClientTest, TheSizeCapAdmitsExactlyItsNumberOfDecodedBytes) {
    struct Case {
        const char* path;
        std::size_t cap;
        bool ok;
    };
    // "/bytes" arrives as its 512 bytes; "/deflated" decodes to 13 bytes from 21 on the wire.
    for (const Case& c : {Case{"/bytes", 512, true}, Case{"/bytes", 511, false}, Case{"/deflated", 13, true},
                          Case{"/deflated", 12, false}}) {
        SCOPED_TRACE(std::string(c.path) + " under a cap of " + std::to_string(c.cap));
        HttpOptions options;
        options.maxResponseBytes = c.cap;
        const HttpResponse response = fetch(server.url(c.path), options);
        EXPECT_EQ(response.ok, c.ok) << response.error;
        if (c.ok) {
            EXPECT_EQ(response.body.size(), c.cap);
        } else {
            EXPECT_EQ(response.error, fmt::format("response larger than {} bytes", c.cap));
            EXPECT_EQ(response.body, "");
        }
    }
    EXPECT_EQ(fetch(server.url("/deflated")).body, "hello, player");
}

TEST_F(HttpClientTest, ACancelledRequestNeverCompletes) {
    // Cancelled while the server is still answering.
    bool slowRan = false;
    auto slow =
        HttpClient::instance().get(server.url("/slow"), {}, [&](const HttpResponse&) { slowRan = true; });
    HttpClient::instance().cancel(slow);

    // Cancelled after the answer was handed over but before the main thread ran it.
    std::vector<std::function<void()>> handedOver;
    bool textRan = false;
    HttpOptions options;
    std::mutex handedMutex;
    // Takes the place of the usual hand-over to the main thread: the action is only stored, which
    // lets the test cancel between hand-over and execution. The mutex is needed because the client
    // may call this from another thread.
    options.deliver = [&](std::function<void()> action) {
        std::lock_guard lock(handedMutex);
        handedOver.push_back(std::move(action));
    };
    auto text = HttpClient::instance().get(server.url("/text"), options,
                                           [&](const HttpResponse&) { textRan = true; });
    ASSERT_TRUE(runFramesUntil(engine, [&] {
        std::lock_guard lock(handedMutex);
        return !handedOver.empty();
    }));
    HttpClient::instance().cancel(text);
    // Runs the stored action by hand after the cancel. The action itself has to notice that its
    // request is cancelled and leave the completion alone.
    handedOver.front()();

    // A later request still completes, and the cancelled ones stay silent.
    EXPECT_TRUE(fetch(server.url("/text")).ok);
    EXPECT_FALSE(slowRan);
    EXPECT_FALSE(textRan);
}

TEST(HttpClientWithoutEngine, CompletesOnTheWorkerThread) {
    LoopbackServer server;
    server.routes().Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hi", "text/plain");
    });
    server.start();
    // The client chooses the completing thread by whether an engine exists, so an engine left
    // alive here would keep the completion waiting for frames that nobody runs.
    ASSERT_FALSE(Engine::exists());

    std::mutex mutex;
    std::condition_variable arrived;
    std::optional<HttpResponse> response;
    std::thread::id completionThread;
    HttpClient::instance().get(server.url("/text"), {}, [&](HttpResponse answer) {
        std::lock_guard lock(mutex);
        completionThread = std::this_thread::get_id();
        response = std::move(answer);
        // Notified with the mutex still held, so the test cannot wake, return and destroy the
        // condition variable while this call is using it.
        arrived.notify_one();
    });
    std::unique_lock lock(mutex);
    // The predicate covers an answer that arrives before the wait begins as well as spurious
    // wake-ups. The limit of 20 seconds turns a lost completion into a failure instead of a hang.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(20), [&] { return response.has_value(); }));
    EXPECT_EQ(response->body, "hi");
    EXPECT_NE(completionThread, std::this_thread::get_id());
}

} // namespace
