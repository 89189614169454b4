#pragma once

#include "platform/net/HttpClient.h"
#include "platform/services/ConfigValue.h"
#include "platform/system/BackgroundThread.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The result of the dependency check: what the client needs to fetch is there, or why not.
enum class DependencyStatus {
    Available,
    // No service address is configured.
    UnavailableMissing,
    // The address is not an http:// or https:// URL this build can fetch.
    UnavailableInvalid,
    // The check has not run (or failed for another reason).
    UnavailableOther,
};

// How a fetch ended.
enum class FetchOutcome { Completed, Faulted, Cancelled };

enum class LastFetchStatus {
    Success,
    Failure,
    // A fetch is running, or none has finished since the client was configured.
    Pending,
};

enum class FetchFailureReason {
    // No failure reason applies: the last fetch did not fail.
    Invalid,
    // The service answered 429, or a fetch was asked for before its throttling period ended.
    Throttled,
    // The service could not be reached or gave a bad answer (an HTTP error, not a JSON object,
    // too large, too slow).
    Error,
};

std::string_view dependencyStatusName(DependencyStatus status);
std::string_view lastFetchStatusName(LastFetchStatus status);
std::string_view fetchFailureReasonName(FetchFailureReason reason);

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    // Fetches asked for before this time fail as throttled without reaching the service.
    std::chrono::system_clock::time_point throttledEndTime{};
    // The time of the last successful fetch; the epoch when there has been none.
    std::chrono::system_clock::time_point fetchTime{};
};

struct RemoteConfigSettings {
    // The service: an http:// or https:// address that answers a GET with a JSON object of keys
    // and values.
    std::string address;
    // Where the fetched and active values, the last fetch time and the throttling end are kept across
    // runs; empty keeps them in memory only.
    std::filesystem::path cacheFile;
    // Time-outs and size cap of the fetch. `http.deliver`, when empty, is set by `configure` to the
    // main thread of the engine that is current then; every fetch and activation completion runs
    // through it.
    HttpOptions http = [] {
        HttpOptions options;
        options.maxResponseBytes = 64 * 1024; // ample for a handful of values
        return options;
    }();
    // The wall clock, replaceable for tests.
    std::function<std::chrono::system_clock::time_point()> clock = [] {
        return std::chrono::system_clock::now();
    };
};

// The process's remote-configuration client. A fetch asks the service for its JSON object and
// keeps it as the fetched values; activation makes the fetched values the active ones; values are
// read by key from the active values. Fetched and active values survive restarts (see
// `RemoteConfigSettings::cacheFile`). Thread-safe; completions run where each operation says.
//
// A 429 answer throttles fetching until its Retry-After (seconds, or an HTTP date; at most 24 hours
// ahead; the time of the answer when absent or unreadable). Every failed fetch is also written to
// the debug log as a warning with its cause.
class RemoteConfigClient {
public:
    using Clock = std::chrono::system_clock;

    // The client's default instance, created at the first call.
    static RemoteConfigClient& instance();

    ~RemoteConfigClient();
    RemoteConfigClient(const RemoteConfigClient&) = delete;
    RemoteConfigClient& operator=(const RemoteConfigClient&) = delete;

    // The service address the deployment chose: the command line's, else the environment variable
    // BINGO_REMOTE_CONFIG_URL when set and not empty, else the authored one.
    static std::string resolveAddress(std::string_view authored,
                                      const std::optional<std::string>& commandLine);

    // Main thread, with the engine running. Waits for a running dependency check, stops the running
    // fetch and drops its completions, forgets the state of the previous settings and loads the
    // cache file of the new ones.
    void configure(RemoteConfigSettings settings);

    // Checks on a worker thread that the client can fetch, and calls `done` with the result on that
    // thread. `done` must not call `checkDependencies` or `cancelPending`.
    void checkDependencies(std::function<void(DependencyStatus)> done);

    // Fetches the values unless the last successful fetch is younger than `cacheExpiration` (then
    // it completes from the cache, as a success) or fetching is throttled. Callable from any
    // thread; `done` runs on the main thread. A fetch asked for while one runs shares its outcome.
    void fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done);

    FetchInfo info() const;

    // Makes the fetched values the active ones; `done` runs on the main thread with true when
    // values fetched since the last activation were activated.
    void activate(std::function<void(bool)> done);

    // The active value of `key`, or the static value when the active values do not hold it.
    ConfigValue getValue(std::string_view key) const;

    // Waits for a running dependency check (its completion included) and cancels the running
    // fetch, whose completions then run with `Cancelled`; the fetch status returns to what it was
    // before that fetch. A component that receives this client's completions calls it when it is
    // destroyed.
    void cancelPending();

private:
    RemoteConfigClient();

    DependencyStatus evaluateDependencies() const;
    void onAnswer(std::uint64_t generation, const HttpResponse& response);
    // Runs `action` through the settings' delivery (or at once when there is none).
    void deliver(std::function<void()> action) const;
    void loadCache();
    void saveCache() const;

    mutable std::mutex mutex_;
    RemoteConfigSettings settings_;
    FetchInfo info_;
    // The JSON objects of the last successful fetch and of the last activation.
    std::optional<nlohmann::json> fetched_;
    std::optional<nlohmann::json> active_;
    // The fetched values are the active ones already: activation has nothing newer to apply.
    bool fetchedIsActive_ = false;
    // The running fetch: its request, the completions waiting for it, and the status before it.
    bool fetching_ = false;
    std::uint64_t generation_ = 0;
    HttpClient::RequestId request_ = 0;
    std::vector<std::function<void(FetchOutcome)>> waiting_;
    LastFetchStatus statusBeforeFetch_ = LastFetchStatus::Pending;

    std::mutex checkerMutex_;
    BackgroundThread checker_;
};

} // namespace engine
