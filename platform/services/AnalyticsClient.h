#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the dependency check found once it ran to its end. The client works in either case:
// `InvalidSettings` means a setting was unusable and was replaced (a bad collector address leaves
// the events in the local queue; a bad batch size or retry delay takes its default).
enum class AnalyticsDependencyStatus { Available, InvalidSettings };

// How the dependency check ended, as a finished task reports it.
struct AnalyticsDependencyResult {
    enum class Outcome { Completed, Faulted, Cancelled };
    Outcome outcome = Outcome::Completed;
    // Meaningful when the check completed.
    AnalyticsDependencyStatus status = AnalyticsDependencyStatus::Available;
    // Why the check faulted or was cancelled.
    std::string failure;
};

// One logged event: its name, when it was logged, and the run of the app (session) it came from.
struct AnalyticsEvent {
    std::string name;
    std::chrono::system_clock::time_point time;
    std::string session;
};

// Whether the player lets queued events leave the device. `Granted` uploads them as described
// below; `Pending` keeps logging them to the local queue but uploads nothing (the player has not
// answered yet); `Refused` uploads nothing, empties the queue and drops every later event.
enum class AnalyticsUploadConsent { Granted, Pending, Refused };

std::string_view analyticsUploadConsentName(AnalyticsUploadConsent consent);

struct AnalyticsSettings {
    // The collector's http or https address; empty: the events stay in the local queue.
    std::string collectorUrl;
    // The durable queue; empty: "analytics.sqlite3" in the data folder.
    std::filesystem::path queueFile;
    // At most this many events go in one upload.
    std::size_t batchSize = 50;
    // A failed upload is tried again after this delay, doubled after every further failure up to
    // the longest delay; an accepted upload starts over.
    std::chrono::milliseconds firstRetryDelay{2000};
    std::chrono::milliseconds longestRetryDelay{5 * 60 * 1000};
    // The total time allowed for one upload.
    std::chrono::milliseconds uploadTimeout{15000};
    // The clock that times retries; the steady clock when empty.
    std::function<std::chrono::steady_clock::time_point()> clock;
};

// The analytics client. Events are logged by name from any thread and kept, one committed row
// each, in a durable queue (an SQLite file in WAL mode), so an event survives the process being
// killed right after `logEvent` returns. When a collector address is set, `poll` (called by the
// app once a frame, on the main thread) uploads the oldest events in batches as one HTTP POST of
// {"events":[{"name":...,"time":...,"session":...},...]} each ("time" in UTC, ISO 8601 with
// milliseconds), one batch at a time, in the order they were logged. A batch leaves the queue only
// once the collector answered 2xx; a refused or failed upload is retried with back-off.
//
// Until the dependency check has opened the queue and collection is enabled, logged events are
// held in memory (the latest 1000) and written to the queue, in order, once both hold.
class AnalyticsClient {
public:
    // The predefined name of the app-open event.
    static constexpr std::string_view appOpenEvent = "app_open";
    // Event names are non-empty UTF-8 of at most this many bytes; others are refused with a warning.
    static constexpr std::size_t longestEventName = 100;

    AnalyticsClient();
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // The process's client.
    static AnalyticsClient& instance();
    static std::filesystem::path defaultQueueFile();
    // The collector address a deployment asks for: `commandLine` when given, else the environment
    // variable BINGO_ANALYTICS_URL when set and not empty, else the authored address.
    static std::string collectorAddress(std::string_view authored,
                                        const std::optional<std::string>& commandLine);

    // Sets up the client; called on the main thread before the dependency check.
    void configure(AnalyticsSettings settings);

    // Opens the event queue and validates the settings on a worker thread, then calls `done` with
    // the outcome on that thread. A queue file that is not a usable database is moved aside as
    // "<file>.corrupt-<timestamp>" with an error line and replaced; a queue that cannot be opened
    // at all faults the check. Main thread.
    void checkAndFixDependenciesAsync(std::function<void(const AnalyticsDependencyResult&)> done);
    // Thread-safe.
    void setAnalyticsCollectionEnabled(bool enabled);
    // Thread-safe; returns once the event is committed to the queue (or held, see above). While
    // uploads are refused the event is dropped.
    void logEvent(std::string_view name);
    // Thread-safe. A new client (and one after `shutdown`) has `Granted`.
    void setUploadConsent(AnalyticsUploadConsent consent);
    AnalyticsUploadConsent uploadConsent() const;
    // Removes every queued and held event (thread-safe). A running upload still completes, and the
    // rows it carried are gone already.
    void discardQueued();

    // Starts the next upload when one is due. Main thread.
    void poll();
    // Waits for the dependency check (one that has not begun yet is cancelled), cancels a running
    // upload (its events stay queued), closes the queue and drops the events still held in memory.
    // The client is then as new: configure and check it to use it again. Main thread; the app calls
    // it before it destroys its engine.
    void shutdown();

    // Thread-safe views of the queue, for the automation commands and `inspect`.
    std::size_t queuedCount() const;
    // The oldest queued events, held ones last.
    std::vector<AnalyticsEvent>
    queuedEvents(std::size_t limit = std::numeric_limits<std::size_t>::max()) const;
    bool uploading() const;
    // The number of queued events, the collector (without credentials or query), whether
    // collection is on, the upload consent, whether an upload runs, how many events the collector accepted in
    // this run, the seconds until the next retry and the last events logged in this run.
    nlohmann::json describe() const;

    static nlohmann::json eventJson(const AnalyticsEvent& event);
    // Writes the events queued in `file` to `out`, one JSON object a line, oldest first, and returns
    // the process exit code: 0, also when there is no queue yet; 1 with a message on `errors` when
    // the file cannot be read.
    static int printQueue(const std::filesystem::path& file, std::ostream& out, std::ostream& errors);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace engine
