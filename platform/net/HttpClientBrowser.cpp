// The HTTP client of the browser build: the browser's own requests (emscripten_fetch, an
// XMLHttpRequest underneath) on the main thread, behind the same interface as the native one.
//
// What differs from the native client, because the browser decides it: the server must allow the
// page's origin (CORS), or the request fails as "could not connect"; redirects are followed by the
// browser (its own limit, not 3); the connect time-out is part of the total time-out; the body
// cap is checked as the bytes arrive and again on the decoded body.
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequestChecks.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <fmt/format.h>
#include <map>
#include <vector>

namespace engine {

namespace {

using SteadyClock = std::chrono::steady_clock;

} // namespace

// Everything one request needs from `submit` to its completion. It is held by shared pointer:
// `live_` has one reference and a queued delivery another, so the request outlives its removal
// from `live_` until the delivery has run or been dropped.
struct HttpClient::Request {
    RequestId id = 0;
    std::string url;
    std::optional<std::string> postBody;
    HttpOptions options;
    Completion completion;
    // Non-empty when the request failed the checks. No transfer is then started, and this text
    // becomes the response's error.
    std::string refusal;
    // Set by a cancel and also by the delivery itself just before the completion runs, so
    // whichever comes first shuts out the other.
    bool cancelled = false;

    // Non-null only while there is a transfer to close. Each path that closes it clears this
    // first, so it is closed once.
    emscripten_fetch_t* fetch = nullptr;
    // Set while this client closes the transfer itself, which reports it as an error at once.
    bool closing = false;
    // Tells `responseOf` that the cap ended the transfer; without it the closed transfer would
    // read as a failed connection.
    bool oversized = false;
    SteadyClock::time_point startedAt{};
    // The header strings and the pointers into them live here, not on the stack of `start`, so
    // they stay valid as long as the request does.
    std::vector<std::string> headerText;
    std::vector<const char*> headerPointers;
};

// Everything runs on the main thread: the browser calls back there, between frames.
class HttpClient::Worker {
public:
    Worker() { current() = this; }
    ~Worker() {
        // Cancel before anything is torn down: deliveries still queued hold `this`, and the
        // `cancelled` flag makes them return before they touch `live_`.
        cancel(true, 0);
        current() = nullptr;
    }

    RequestId submit(std::shared_ptr<Request> request) {
        const RequestId id = request->id = nextId_++;
        // Registered before the start or the refusal, so `cancel` can find the request in both
        // cases and `start` can look up its shared pointer.
        live_[id] = request;
        if (!request->refusal.empty()) {
            HttpResponse response;
            response.error = request->refusal;
            deliverLater(request, std::move(response));
            return id;
        }
        start(*request);
        return id;
    }

    // Works in two passes. Closing a transfer calls back into `onFinished`, which looks in
    // `live_`; with the entries already gone it finds nothing and queues no completion. With `all`
    // set, `id` is ignored.
    void cancel(bool all, RequestId id) {
        std::vector<std::shared_ptr<Request>> hit;
        for (auto it = live_.begin(); it != live_.end();) {
            if (all || it->first == id) {
                hit.push_back(it->second);
                it = live_.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& request : hit) {
            request->cancelled = true;
            close(*request);
        }
    }

private:
    // The browser's callbacks carry only the request's id; they reach the client through this.
    static Worker*& current() {
        static Worker* worker = nullptr;
        return worker;
    }

    void start(Request& request) {
        emscripten_fetch_attr_t attributes;
        emscripten_fetch_attr_init(&attributes);
        // An explicit method wins even when there is a body. Otherwise the test is whether a body
        // was given, not whether it has text: posting an empty string is still a POST.
        const std::string method = !request.options.method.empty() ? request.options.method
                                   : request.postBody              ? "POST"
                                                                   : "GET";
        std::snprintf(attributes.requestMethod, sizeof attributes.requestMethod, "%s", method.c_str());
        attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attributes.timeoutMSecs = static_cast<unsigned long>(request.options.totalTimeout.count());
        attributes.onsuccess = &Worker::onFinished;
        attributes.onerror = &Worker::onFinished;
        attributes.onprogress = &Worker::onProgress;
        // The id, not a pointer to the request: a callback that comes after a cancel looks up an
        // id that is gone instead of following a dangling pointer.
        attributes.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(request.id));
        for (const auto& [name, value] : request.options.headers) {
            request.headerText.push_back(name);
            request.headerText.push_back(value);
        }
        if (request.postBody) {
            request.headerText.emplace_back("Content-Type");
            request.headerText.emplace_back("application/json");
            // The body is passed by pointer and not copied here, so `postBody` must stay unchanged
            // until the transfer ends.
            attributes.requestData = request.postBody->data();
            attributes.requestDataSize = request.postBody->size();
        }
        // Pointers are taken only once `headerText` is complete, because a later `push_back` could
        // move the strings and leave them dangling. The list reads name, value, name, value, and
        // ends with a null pointer.
        for (const std::string& text : request.headerText)
            request.headerPointers.push_back(text.c_str());
        request.headerPointers.push_back(nullptr);
        attributes.requestHeaders = request.headerPointers.data();
        request.startedAt = SteadyClock::now();
        request.fetch = emscripten_fetch(&attributes, request.url.c_str());
        if (request.fetch == nullptr) {
            HttpResponse response;
            response.error = "could not start the transfer";
            deliverLater(live_[request.id], std::move(response));
        }
    }

    std::shared_ptr<Request> find(emscripten_fetch_t* fetch) const {
        const auto id = static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(fetch->userData));
        const auto found = live_.find(id);
        return found == live_.end() ? nullptr : found->second;
    }

    static void onProgress(emscripten_fetch_t* fetch) {
        Worker* worker = current();
        std::shared_ptr<Request> request = worker ? worker->find(fetch) : nullptr;
        if (!request || request->closing)
            return;
        // The larger of what has arrived and the announced size, so a body that declares itself
        // too big is stopped early. With a cap of 1000, 200 bytes received of 5000 announced gives
        // 5000 and closes the transfer. A body of exactly the cap passes.
        const std::uint64_t arrived = std::max(fetch->dataOffset + fetch->numBytes, fetch->totalBytes);
        if (arrived > request->options.maxResponseBytes) {
            request->oversized = true;
            worker->close(*request);
        }
    }

    // Serves success and error alike; `responseOf` tells them apart by the state and status. When
    // `close` was called for an oversized body, this runs inside that call.
    static void onFinished(emscripten_fetch_t* fetch) {
        Worker* worker = current();
        std::shared_ptr<Request> request = worker ? worker->find(fetch) : nullptr;
        if (!request)
            return; // cancelled: the canceller closes the transfer
        // The response is copied out first, since closing the transfer frees its data. When
        // `closing` is set, the close is already under way and must not be repeated.
        HttpResponse response = worker->responseOf(*request, *fetch);
        if (!request->closing) {
            request->fetch = nullptr;
            emscripten_fetch_close(fetch);
        }
        worker->deliverLater(request, std::move(response));
    }

    HttpResponse responseOf(const Request& request, const emscripten_fetch_t& fetch) const {
        HttpResponse response;
        const std::size_t cap = request.options.maxResponseBytes;
        if (request.oversized || fetch.numBytes > cap) {
            response.error = fmt::format("response larger than {} bytes", cap);
            return response;
        }
        // No usable HTTP answer: the headers never came or there is no real status. The cast
        // matters because the status is an unsigned 16-bit field, where -1 is stored as 65535 and
        // would not equal a plain -1.
        if (fetch.readyState < 2 || fetch.status == 0 || fetch.status == static_cast<unsigned short>(-1)) {
            // The cause is judged by the clock alone. With a limit of 5000 ms, a failure after
            // 5003 ms is reported as a time-out and one after 120 ms as a failed connection.
            const bool timedOut = SteadyClock::now() - request.startedAt >= request.options.totalTimeout;
            response.error =
                timedOut ? fmt::format("timed out (after {} ms)", request.options.totalTimeout.count())
                         : "could not connect (the server is unreachable or does not allow this "
                           "page's origin)";
            return response;
        }
        response.status = fetch.status;
        // An HTTP error still carries its body and headers: a 404 gives `ok` false and the error
        // "HTTP 404", and the code below fills in the rest.
        response.ok = response.status < 400;
        if (!response.ok)
            response.error = fmt::format("HTTP {}", response.status);
        if (fetch.data != nullptr)
            response.body.assign(fetch.data, static_cast<std::size_t>(fetch.numBytes));
        auto* mutableFetch = const_cast<emscripten_fetch_t*>(&fetch);
        const std::size_t length = emscripten_fetch_get_response_headers_length(mutableFetch);
        if (length > 0) {
            // One byte more than the length, for the terminating NUL the call writes.
            std::string text(length + 1, '\0');
            emscripten_fetch_get_response_headers(mutableFetch, text.data(), text.size());
            char** pairs = emscripten_fetch_unpack_response_headers(text.c_str());
            // The unpacked array alternates name and value and ends with a null pointer.
            for (char** pair = pairs; pair && pair[0] && pair[1]; pair += 2) {
                const std::string name = lowerCase(trim(pair[0]));
                const std::string_view value = trim(pair[1]);
                // Names are stored in lower case, so lookups must use that form. A repeated header
                // is joined in order: "a" then "b" becomes "a, b".
                auto [it, inserted] = response.headers.try_emplace(name, value);
                if (!inserted)
                    it->second.append(", ").append(value);
            }
            emscripten_fetch_free_unpacked_response_headers(pairs);
        }
        return response;
    }

    void close(Request& request) {
        if (request.fetch == nullptr)
            return;
        emscripten_fetch_t* fetch = request.fetch;
        request.fetch = nullptr;
        // Set before the close, because the close calls `onFinished` at once and that must see the
        // flag.
        request.closing = true;
        emscripten_fetch_close(fetch);
    }

    // Completions never run inside the call that caused them: through the request's delivery (the
    // engine's end of frame), else at the browser's next turn.
    void deliverLater(const std::shared_ptr<Request>& request, HttpResponse response) {
        auto action = [this, request, response = std::move(response)]() mutable {
            if (request->cancelled)
                return;
            // The request is marked done and leaves `live_` before the completion runs, so a
            // completion may cancel its own id or make new requests without disturbing this one.
            request->cancelled = true;
            live_.erase(request->id);
            Completion completion = std::move(request->completion);
            if (completion)
                completion(std::move(response));
        };
        if (request->options.deliver) {
            request->options.deliver(std::move(action));
            return;
        }
        // The C callback carries a single pointer, so the action goes on the heap; the callback
        // owns it and deletes it after the call.
        auto* pending = new std::function<void()>(std::move(action));
        emscripten_async_call(
            [](void* held) {
                auto* step = static_cast<std::function<void()>*>(held);
                (*step)();
                delete step;
            },
            pending, 0);
    }

    // Requests whose completion has neither started nor been cancelled, refused ones included.
    std::map<RequestId, std::shared_ptr<Request>> live_;
    RequestId nextId_ = 1;
};

// The worker is made here, so the other methods use `worker_` without a null check.
HttpClient::HttpClient() : worker_(std::make_unique<Worker>()) {}

// Defined here, where `Worker` is a complete type, as the `unique_ptr` needs in order to delete
// it.
HttpClient::~HttpClient() = default;

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::RequestId HttpClient::get(std::string url, HttpOptions options, Completion completion) {
    return submit(std::move(url), std::nullopt, std::move(options), std::move(completion));
}

HttpClient::RequestId HttpClient::postJson(std::string url, std::string json, HttpOptions options,
                                           Completion completion) {
    return submit(std::move(url), std::move(json), std::move(options), std::move(completion));
}

void HttpClient::cancel(RequestId id) {
    worker_->cancel(false, id);
}

void HttpClient::cancelAll() {
    worker_->cancel(true, 0);
}

std::optional<std::string> HttpClient::urlProblem(std::string_view url) {
    if (url.empty())
        return "bad URL: no address is set";
    // `start` passes the URL as a C string, which would end silently at an embedded NUL.
    if (url.find('\0') != std::string_view::npos)
        return "bad URL: it holds a NUL character";
    const std::size_t colon = url.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return "bad URL: no scheme";
    const std::string scheme = lowerCase(url.substr(0, colon));
    if (scheme != "http" && scheme != "https")
        return fmt::format("unsupported URL scheme '{}' (only http and https)", scheme);
    // The bytes are compared as unsigned, so those from 0x80 up pass instead of counting as
    // negative and below a space.
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
        return "bad URL: it holds a space or a control character";
    std::string_view rest = url.substr(colon + 3);
    const std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, hostEnd);
    // Drops any user part, so "user:pw@host" leaves "host". The last '@' counts.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    // Cuts off the port without splitting an IPv6 address: "host:80" gives "host", "[::1]:80"
    // gives "[::1]", and "[::1]" ends in a bracket and stays whole. ":80" leaves nothing and is
    // refused below.
    const std::string_view host =
        authority.substr(0, authority.rfind(':') == std::string_view::npos
                                ? authority.size()
                                : (authority.back() == ']' ? authority.size() : authority.rfind(':')));
    if (host.empty())
        return "bad URL: no host name";
    return std::nullopt;
}

HttpClient::RequestId HttpClient::submit(std::string url, std::optional<std::string> postBody,
                                         HttpOptions options, Completion completion) {
    auto request = std::make_shared<Request>();
    // The engine is picked now, not at delivery, and held as a plain pointer. With no engine and
    // no `deliver` of the caller's, the function stays empty and `deliverLater` uses the browser's
    // next turn.
    if (!options.deliver && Engine::exists()) {
        Engine* engine = &Engine::current();
        options.deliver = [engine](std::function<void()> action) {
            engine->postToMainThread(std::move(action));
        };
    }
    if (auto problem = urlProblem(url)) {
        // A refusal does not return early: the request still gets an id and goes through the
        // worker, so it completes later like any other. Of several bad headers, the first is
        // reported.
        request->refusal = *problem;
    } else {
        for (const auto& [name, value] : options.headers) {
            if (auto bad = headerProblem(name, value)) {
                request->refusal = *bad;
                break;
            }
        }
    }
    // The moves come after the checks, which still read `url` and `options`.
    request->url = std::move(url);
    request->postBody = std::move(postBody);
    request->options = std::move(options);
    request->completion = std::move(completion);
    return worker_->submit(std::move(request));
}

} // namespace engine
