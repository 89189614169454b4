#pragma once

#include "platform/net/HttpOptions.h"
#include "platform/net/HttpResponse.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The process's HTTP client. Requests are queued and run on one worker thread (started, with
// libcurl's state, by the first request; joined at exit), several at a time; the caller never
// waits for the network. The browser build runs them as the browser's own requests on the main
// thread instead (HttpClientBrowser.cpp), which adds the browser's rules: CORS, its own redirect
// limit.
//
// Every request ends with exactly one call of its completion, unless it is cancelled first: by
// default on the main thread at the end of a frame (see `HttpOptions::deliver`). A request that
// is refused before it starts (a bad URL or header) completes the same way, never inside the call
// that made it.
//
// Only http:// and https:// are fetched, redirects included (at most 3). TLS peers and host names
// are verified. Each request has a connect and a total time-out and a cap on the body's size.
//
// A completion that reaches a component holds a weak handle to it. A component whose requests may
// still be running cancels them in its destructor (the engine's own teardown destroys components
// without calling `onDestroy`): a completion is handed to the engine that was current when the
// request was made, so nothing may still be on its way to an engine that is being destroyed. The
// app calls `cancelAll` before it destroys its engine.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Completion = std::function<void(HttpResponse)>;

    static HttpClient& instance();

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A GET whose body is text or bytes alike (see `HttpResponse::bytes`). Thread-safe.
    RequestId get(std::string url, HttpOptions options, Completion completion);
    // A POST of `json` with "Content-Type: application/json". Thread-safe.
    RequestId postJson(std::string url, std::string json, HttpOptions options, Completion completion);

    // After these return, the completion of a cancelled request never runs (one that is running
    // on another thread has finished). Cancelling a finished or unknown request does nothing.
    void cancel(RequestId id);
    void cancelAll();

    // Why `url` cannot be requested ("unsupported URL scheme 'file' (only http and https)",
    // "bad URL: ..."), or none when it can.
    static std::optional<std::string> urlProblem(std::string_view url);

private:
    HttpClient();
    struct Request;
    class Worker;

    RequestId submit(std::string url, std::optional<std::string> postBody, HttpOptions options,
                     Completion completion);
    // The worker, made (with libcurl's process-wide state) by the first request.
    Worker& worker();
    // The worker if a request ever made it, else none (nothing to cancel).
    Worker* madeWorker();

    std::mutex workerMutex_;
    std::unique_ptr<Worker> worker_;
};

} // namespace engine
