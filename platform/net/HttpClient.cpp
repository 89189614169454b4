/*
 * Runs HTTP requests in the background on one worker thread that drives libcurl's multi interface.
 * A call checks the URL and headers, queues a shared request and returns its id at once; the
 * worker then starts the transfer, collects headers and body through callbacks, and hands the
 * response to the completion, by way of the request's deliver function if it has one. A refused
 * request takes the same route, so its caller also hears through the completion. Callers and
 * worker share the queue and the table of live requests under one lock, while the transfers belong
 * to the worker alone. A cancelled request is dropped without a response.
 */
#include "platform/net/HttpClient.h"

#include "platform/engine/Engine.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HttpRequestChecks.h"
#include "platform/system/AppIdentity.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

// libcurl, loaded by the first URL check. Only requests that passed the check (which refuses
// every request when libcurl cannot be loaded) reach it.
const CurlLibrary& curl() {
    // The reason is dropped here because urlProblem reports it. The dereference relies on that
    // check having loaded the library first.
    std::string problem;
    return *CurlLibrary::load(problem);
}

// describeFailure spells this number out in its redirect message, so the two must change together.
constexpr long kMaxRedirects = 3;
// How long the worker sleeps between checks when nothing wakes it (new requests, cancellations
// and shutdown do wake it).
constexpr int kIdlePollMilliseconds = 10000;
// An upper bound while transfers run: socket activity, a wakeup or libcurl's own timers end the
// poll sooner.
constexpr int kBusyPollMilliseconds = 1000;
// The comma-separated form that the _STR protocol options expect. It is applied to redirects too,
// so an http answer cannot lead to another kind of address.
constexpr const char* kProtocols = "http,https";

// The size check comes first because libcurl sees just a refused write and would report that
// instead. Otherwise a short phrase is chosen by code, with libcurl's own detail in brackets when
// there is one, as in "timed out (...)".
std::string describeFailure(CURLcode code, const char* detail, bool oversized, std::size_t maxBytes) {
    if (oversized)
        return fmt::format("response larger than {} bytes", maxBytes);
    std::string_view phrase;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        phrase = "host not found";
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
        phrase = "proxy not found";
        break;
    case CURLE_COULDNT_CONNECT:
        phrase = "could not connect";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        phrase = "timed out";
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
        phrase = "TLS failure";
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        phrase = "too many redirects (at most 3)";
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        phrase = "unsupported protocol (only http and https)";
        break;
    case CURLE_GOT_NOTHING:
        phrase = "empty answer from the server";
        break;
    default:
        // The view stays valid because libcurl returns a constant string here, not a buffer to be
        // freed.
        phrase = curl().easy_strerror(code);
        break;
    }
    if (detail == nullptr || *detail == '\0')
        return std::string(phrase);
    return fmt::format("{} ({})", phrase, trim(detail));
}

} // namespace

// One request from submission to completion. The queue, then transfers_, then the delivery action
// hold it by shared pointer, while live_ holds it weakly. libcurl gets raw pointers into it, so it
// must outlive its easy handle.
struct HttpClient::Request {
    RequestId id = 0;
    std::string url;
    // Being present makes the request a POST, even when the string is empty; none means GET.
    std::optional<std::string> postBody;
    HttpOptions options;
    Completion completion;
    // Why the request is refused before it starts; empty when it may start.
    std::string refusal;
    // Atomic because cancelling threads set it while the worker, or the thread running the
    // completion, reads it.
    std::atomic<bool> cancelled{false};

    // Transfer state, touched by the worker thread only (and, after delivery, by the completion).
    CURL* easy = nullptr;
    // libcurl keeps the pointer and does not copy the list, so it is freed after the easy handle.
    curl_slist* headerList = nullptr;
    HttpResponse response;
    // Set by onBody when it stops the transfer, so that describeFailure can name the real cause.
    bool oversized = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// The queue, the worker thread and its transfers, behind one lock (`mutex_`). `deliveryMutex_` is
// held while a completion is handed over, so that a cancellation can wait for that moment to pass.
class HttpClient::Worker {
public:
    // libcurl's multi handle is made by the first request that is not refused: refusals (a run
    // with no address set) never load libcurl.
    Worker() = default;

    // The flag is set under the lock so that a worker about to wait cannot miss it, and the lock
    // is released before the join because run() takes it too. The multi handle goes last, as run()
    // still removes its transfers from it on the way out. Requests not yet delivered end without a
    // completion.
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        if (thread_.joinable())
            thread_.join();
        if (CURLM* multi = multi_.load())
            curl().multi_cleanup(multi);
    }

    RequestId submit(std::shared_ptr<Request> request) {
        RequestId id = 0;
        {
            std::lock_guard lock(mutex_);
            // Ids start at 1 and rise by one.
            id = request->id = nextId_++;
            // A finished request has lost its last owner, so its weak entry has expired; clearing
            // those here keeps the table from growing with the number of requests made.
            std::erase_if(live_, [](const auto& entry) { return entry.second.expired(); });
            live_[id] = request;
            queued_.push_back(std::move(request));
            // The thread starts with the first request, under the lock, so two callers cannot
            // start two. Its first step takes the same lock, so it finds this request already
            // queued.
            if (!thread_.joinable() && !stopping_)
                thread_ = std::thread([this] { run(); });
        }
        wake();
        return id;
    }

    // Flags the matching requests and leaves the release of their handles to the worker, which
    // owns them. An id that is unknown or already finished matches nothing. The delivery action
    // tests the flag again, so a completion already posted to another thread but not yet begun is
    // dropped as well.
    void cancel(bool all, RequestId id) {
        std::vector<std::shared_ptr<Request>> hit;
        bool onWorker = false;
        {
            std::lock_guard lock(mutex_);
            // A completion running on the worker may call cancel while deliver() holds
            // deliveryMutex_; waiting for that mutex on the same thread would deadlock.
            onWorker = std::this_thread::get_id() == thread_.get_id();
            for (auto it = live_.begin(); it != live_.end();) {
                if (all || it->first == id) {
                    // Taking shared ownership keeps the request alive for the flagging below, even
                    // if the worker lets go of it meanwhile.
                    if (auto request = it->second.lock())
                        hit.push_back(std::move(request));
                    it = live_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& request : hit)
            request->cancelled = true;
        if (!hit.empty())
            wake();
        // A completion being handed over (or running on the worker) right now finishes first.
        if (!onWorker)
            std::lock_guard wait(deliveryMutex_);
    }

private:
    // Two signals for two kinds of sleep: multi_wakeup ends a multi_poll, the condition variable
    // ends the wait used before a multi handle exists. multi_wakeup is one of the few libcurl
    // calls allowed from another thread while the handle is in use.
    void wake() {
        if (CURLM* multi = multi_.load())
            curl().multi_wakeup(multi);
        arrived_.notify_all();
    }

    // One pass takes the new arrivals, starts or refuses them, drops cancelled transfers, lets
    // libcurl move data, finishes what is done and then sleeps.
    void run() {
        for (;;) {
            std::deque<std::shared_ptr<Request>> arrivals;
            {
                std::lock_guard lock(mutex_);
                if (stopping_)
                    break;
                // The swap keeps the lock short. Completions run without mutex_ held, so one of
                // them may submit another request.
                arrivals.swap(queued_);
            }
            for (const auto& request : arrivals) {
                if (request->cancelled)
                    continue;
                if (!request->refusal.empty()) {
                    request->response.error = request->refusal;
                    deliver(request);
                } else {
                    // Made on this thread alone; it is atomic because wake() reads it from others.
                    if (!multi_.load())
                        multi_ = curl().multi_init();
                    startTransfer(request);
                }
            }
            CURLM* multi = multi_.load();
            if (!multi) {
                // Nothing was ever fetched: wait for the next request without libcurl.
                std::unique_lock lock(mutex_);
                arrived_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
                continue;
            }
            // Cancelled transfers go before multi_perform, so no more of their data is processed.
            std::erase_if(transfers_, [this](const auto& entry) {
                if (!entry.second->cancelled)
                    return false;
                releaseTransfer(*entry.second);
                return true;
            });

            int running = 0;
            curl().multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* message = curl().multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) {
                    // Both values are copied first, because the message does not survive the
                    // removal of its handle, which finishTransfer does.
                    CURL* easy = message->easy_handle;
                    const CURLcode result = message->data.result;
                    finishTransfer(easy, result);
                }
            }
            curl().multi_poll(multi, nullptr, 0,
                              transfers_.empty() ? kIdlePollMilliseconds : kBusyPollMilliseconds, nullptr);
        }
        // Reached when stopping: transfers still running are released and their completions are
        // not called.
        for (auto& [easy, request] : transfers_)
            releaseTransfer(*request);
        transfers_.clear();
    }

    // Returning anything but the length received makes libcurl abort. With a limit of 1000 and 900
    // bytes held, a piece of 100 is kept and one of 200 stops the transfer.
    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto& request = *static_cast<Request*>(user);
        const std::size_t length = size * count;
        if (request.response.body.size() + length > request.options.maxResponseBytes) {
            request.oversized = true;
            return 0; // aborts the transfer
        }
        request.response.body.append(data, length);
        return length;
    }

    // Gathers the header lines of the last answer. Skipped lines must still return their full
    // length, or libcurl would abort the transfer.
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto& headers = static_cast<Request*>(user)->response.headers;
        const std::size_t length = size * count;
        const std::string_view line = trim(std::string_view(data, length));
        // Each answer (a redirect, a 100 Continue, the final one) starts with its status line.
        if (line.starts_with("HTTP/")) {
            headers.clear();
            return length;
        }
        // The blank line that ends the headers has no colon and is passed over here.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return length;
        // Names are stored in lower case, so readers must look them up that way. A repeated name
        // is joined: "Vary: a" and "vary: b" give "a, b" under "vary".
        const std::string name = lowerCase(trim(line.substr(0, colon)));
        const std::string_view value = trim(line.substr(colon + 1));
        auto [it, inserted] = headers.try_emplace(name, value);
        if (!inserted)
            it->second.append(", ").append(value);
        return length;
    }

    // Sets up an easy handle from the request and adds it to the multi handle; data starts to move
    // at the next multi_perform. Without a handle the request is delivered at once with an error.
    void startTransfer(const std::shared_ptr<Request>& request) {
        CURL* easy = curl().easy_init();
        if (easy == nullptr) {
            request->response.error = "could not start the transfer";
            deliver(request);
            return;
        }
        Request& r = *request;
        r.easy = easy;
        curl().easy_setopt(easy, CURLOPT_URL, r.url.c_str());
        curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kProtocols);
        curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kProtocols);
        curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        // The two checks complement each other: the first verifies the certificate chain, the
        // second (value 2) that the certificate is for the host asked for.
        curl().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        // Keeps libcurl from using signals for its timeouts, which does not work well with several
        // threads.
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                           static_cast<long>(r.options.connectTimeout.count()));
        // Covers the whole transfer, including the connecting phase limited above.
        curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.options.totalTimeout.count()));
        // Any encoding libcurl can decode. The size cap is enforced in `onBody`, on decoded bytes,
        // so a compressed answer can neither expand past it nor be refused for its encoded length
        // (libcurl's own file-size limit would judge the encoded Content-Length).
        curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        const std::string userAgent =
            AppIdentity::current().folderName + "/" + AppIdentity::current().version;
        // libcurl copies string options such as this one, so the local string may go out of scope.
        curl().easy_setopt(easy, CURLOPT_USERAGENT, userAgent.c_str());
        curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, r.errorBuffer);
        curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
        curl().easy_setopt(easy, CURLOPT_WRITEDATA, &r);
        curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Worker::onHeader);
        curl().easy_setopt(easy, CURLOPT_HEADERDATA, &r);
        for (const auto& [name, value] : r.options.headers)
            r.headerList = curl().slist_append(r.headerList, fmt::format("{}: {}", name, value).c_str());
        if (r.postBody) {
            r.headerList = curl().slist_append(r.headerList, "Content-Type: application/json");
            // Unlike other strings, the post data is not copied: it must stay in the request until
            // the transfer ends. The explicit size lets it hold NUL bytes.
            curl().easy_setopt(easy, CURLOPT_POSTFIELDS, r.postBody->data());
            curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                               static_cast<curl_off_t>(r.postBody->size()));
        }
        // Replaces just the method word and leaves the rest as set up: "PUT" with a postBody still
        // sends that body.
        if (!r.options.method.empty())
            curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r.options.method.c_str());
        curl().easy_setopt(easy, CURLOPT_HTTPHEADER, r.headerList);
        curl().multi_add_handle(multi_.load(), easy);
        // This entry keeps alive the request whose body, buffers and address libcurl now uses.
        transfers_[easy] = request;
    }

    void finishTransfer(CURL* easy, CURLcode result) {
        auto found = transfers_.find(easy);
        if (found == transfers_.end())
            return;
        // Ownership is taken before the erase, which could otherwise destroy the request while it
        // is still needed.
        std::shared_ptr<Request> request = std::move(found->second);
        transfers_.erase(found);
        HttpResponse& response = request->response;
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        if (result == CURLE_OK) {
            // Statuses 1 to 399 count as success. A 404 gives the error "HTTP 404" but keeps its
            // body, whereas a failed transfer has its partial body cleared below.
            response.ok = response.status > 0 && response.status < 400;
            if (!response.ok)
                response.error = fmt::format("HTTP {}", response.status);
        } else {
            response.body.clear();
            response.error = describeFailure(result, request->errorBuffer, request->oversized,
                                             request->options.maxResponseBytes);
        }
        // Released before delivery, since from then on the request may belong to a completion on
        // another thread.
        releaseTransfer(*request);
        deliver(request);
    }

    // The easy handle must leave the multi handle before its cleanup, and the header list is freed
    // after both because the handle points to it. Clearing the pointers makes a second call
    // harmless.
    void releaseTransfer(Request& request) {
        if (request.easy != nullptr) {
            curl().multi_remove_handle(multi_.load(), request.easy);
            curl().easy_cleanup(request.easy);
            request.easy = nullptr;
        }
        curl().slist_free_all(request.headerList);
        request.headerList = nullptr;
    }

    // Holding the mutex across the test and the hand-over is what lets cancel() wait until neither
    // is in progress.
    void deliver(const std::shared_ptr<Request>& request) {
        std::lock_guard lock(deliveryMutex_);
        if (request->cancelled)
            return;
        auto action = [request] {
            if (request->cancelled)
                return;
            // Moved out so that whatever the completion captured is released when this action
            // ends, not when the request is.
            Completion completion = std::move(request->completion);
            if (completion)
                completion(std::move(request->response));
        };
        if (request->options.deliver)
            request->options.deliver(std::move(action));
        else
            action();
    }

    std::atomic<CURLM*> multi_{nullptr};
    std::condition_variable arrived_; // wakes a worker that has no multi handle yet
    // Guards queued_, live_, nextId_, stopping_ and the start of thread_.
    std::mutex mutex_;
    std::deque<std::shared_ptr<Request>> queued_;
    // Requests whose completion has not run yet, for cancellation.
    std::map<RequestId, std::weak_ptr<Request>> live_;
    RequestId nextId_ = 1;
    bool stopping_ = false;
    std::thread thread_;
    // A completion may submit while this is held, which then takes mutex_. So this mutex must not
    // be waited for with mutex_ held; cancel() releases that one first.
    std::mutex deliveryMutex_;
    // Worker thread only.
    std::map<CURL*, std::shared_ptr<Request>> transfers_;
};

// libcurl's state and the worker are made with the first request: a run that never fetches
// anything never starts either.
HttpClient::HttpClient() = default;

HttpClient::Worker& HttpClient::worker() {
    std::lock_guard lock(workerMutex_);
    if (!worker_)
        worker_ = std::make_unique<Worker>();
    return *worker_;
}

// Null before the first request. Cancelling uses this instead of worker(), so it does not create a
// worker just to find nothing to cancel.
HttpClient::Worker* HttpClient::madeWorker() {
    std::lock_guard lock(workerMutex_);
    return worker_.get();
}

// Defined here, where Worker is a complete type, as destroying the owned worker requires.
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
    if (Worker* worker = madeWorker())
        worker->cancel(false, id);
}

void HttpClient::cancelAll() {
    // The id is ignored when all requests are meant.
    if (Worker* worker = madeWorker())
        worker->cancel(true, 0);
}

// Returns nothing for a usable address, else the reason shown to the caller. It must run before
// other uses of curl(), because the load below is where a missing library is noticed.
std::optional<std::string> HttpClient::urlProblem(std::string_view url) {
    if (url.empty())
        return "bad URL: no address is set";
    // c_str() below would end at the NUL, so just the part before it would be checked.
    if (url.find('\0') != std::string_view::npos)
        return "bad URL: it holds a NUL character";
    std::string missing;
    if (!CurlLibrary::load(missing))
        return fmt::format("no HTTP library: {}", missing);
    CURLU* handle = curl().url();
    std::optional<std::string> problem;
    const std::string text(url);
    // Without flags libcurl does not guess a scheme, so "example.com/x" is refused here.
    if (CURLUcode code = curl().url_set(handle, CURLUPART_URL, text.c_str(), 0); code != CURLUE_OK) {
        problem = fmt::format("bad URL: {}", curl().url_strerror(code));
    } else {
        char* scheme = nullptr;
        curl().url_get(handle, CURLUPART_SCHEME, &scheme, 0);
        const std::string name = lowerCase(scheme != nullptr ? scheme : "");
        // libcurl allocated the string, so its own free must release it; lowerCase has made its
        // copy by now.
        curl().free(scheme);
        if (name != "http" && name != "https")
            problem = fmt::format("unsupported URL scheme '{}' (only http and https)", name);
        else if (name == "https" && (curl().version_info(CURLVERSION_NOW)->features & CURL_VERSION_SSL) == 0)
            problem = "https is not supported by this build of libcurl";
    }
    curl().url_cleanup(handle);
    return problem;
}

HttpClient::RequestId HttpClient::submit(std::string url, std::optional<std::string> postBody,
                                         HttpOptions options, Completion completion) {
    auto request = std::make_shared<Request>();
    // Completions go to the main thread when an engine exists and the caller chose no other way;
    // without an engine they run on the worker thread.
    if (!options.deliver && Engine::exists()) {
        Engine* engine = &Engine::current();
        options.deliver = [engine](std::function<void()> action) {
            engine->postToMainThread(std::move(action));
        };
    }
    if (auto problem = urlProblem(url)) {
        request->refusal = *problem;
    } else {
        for (const auto& [name, value] : options.headers) {
            // The first bad header decides the refusal.
            if (auto bad = headerProblem(name, value)) {
                request->refusal = *bad;
                break;
            }
        }
    }
    // The moves come after the checks, which still read url and options.
    request->url = std::move(url);
    request->postBody = std::move(postBody);
    request->options = std::move(options);
    request->completion = std::move(completion);
    return worker().submit(std::move(request));
}

} // namespace engine
