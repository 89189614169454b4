/*
 * Keeps named events in a local SQLite queue and sends them to a collector in batches. A logged
 * event first enters a list in memory; once the queue is open and collection is enabled it is
 * written as a row, and `poll` later uploads the oldest rows and deletes them after a 2xx answer,
 * so rows outlive a failed upload. Settings come first, then the check that opens the queue on a
 * background thread, then polling until `shutdown`. One mutex guards the state these steps share,
 * and upload completions reach it through a weak pointer.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/files/RegularFile.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/Sqlite.h"
#include "platform/store/SqliteFile.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/BackgroundThread.h"
#include "platform/system/DataPaths.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using std::chrono::system_clock;

// AUTOINCREMENT keeps ids from being reused even after the table is emptied. An upload in flight
// later deletes all ids up to its last one; if ids 1 to 5 were sent, the queue was emptied
// meanwhile and a new event came in, that event has id 6 and survives.
constexpr const char* kCreateTable = R"sql(
    CREATE TABLE events (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL,
        time_ms INTEGER NOT NULL,
        session TEXT NOT NULL
    ))sql";
const std::vector<std::string> kTables{"events"};
// Compared with the file's columns by name and order in `openQueue`, so it has to change together
// with the table above.
const std::vector<std::string> kColumns{"id", "name", "time_ms", "session"};
constexpr const char* kInsert = "INSERT INTO events (name, time_ms, session) VALUES (?1, ?2, ?3)";
constexpr const char* kSelectOldest = "SELECT id, name, time_ms, session FROM events ORDER BY id LIMIT ?1";
constexpr const char* kDeleteUpTo = "DELETE FROM events WHERE id <= ?1";
constexpr const char* kCount = "SELECT count(*) FROM events";

// Events logged before the queue is open and collection enabled: the latest ones are held.
constexpr std::size_t kHeldLimit = 1000;
constexpr std::size_t kRecentKept = 20;
// The collector's answer is not read; a short cap keeps a wrong address from sending much.
constexpr std::size_t kAnswerBytes = 64 * 1024;

// Why the queue could not be opened: an unusable file is moved aside and replaced; an unavailable
// one (a folder that cannot be written, a lock held elsewhere, a disk error) faults the check.
enum class Problem { Unusable, Unavailable };

struct QueueFailure : std::runtime_error {
    QueueFailure(Problem kind, const std::string& reason) : std::runtime_error(reason), problem(kind) {}
    Problem problem;
};

// A damaged file, or one whose tables do not fit our statements, is unusable.
Problem problemOf(int code) {
    // The low byte is the primary code, so extended codes fall under their family:
    // SQLITE_CORRUPT_INDEX is 779, and 779 & 0xff is 11, SQLITE_CORRUPT.
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_ERROR:
        return Problem::Unusable;
    default:
        return Problem::Unavailable;
    }
}

bool fileExists(const std::filesystem::path& file) {
    std::error_code unknown;
    return std::filesystem::exists(file, unknown);
}

SqliteStatement prepare(sqlite3* connection, const char* sql) {
    sqlite3_stmt* prepared = nullptr;
    const int code = sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
    SqliteStatement statement(prepared);
    if (code != SQLITE_OK)
        throw QueueFailure(problemOf(code), sqlite3_errmsg(connection));
    return statement;
}

std::int64_t toMillis(system_clock::time_point time) {
    return std::chrono::duration_cast<milliseconds>(time.time_since_epoch()).count();
}

system_clock::time_point fromMillis(std::int64_t millis) {
    return system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(milliseconds(millis)));
}

std::string isoUtc(system_clock::time_point time) {
    // floor, not a truncating cast, keeps the remainder from 0 to 999 even before the epoch: 1500
    // ms splits into second 1 and 500 ms, and -1 ms into second -1 and 999 ms.
    const auto whole = std::chrono::floor<std::chrono::seconds>(time);
    const auto millis = std::chrono::duration_cast<milliseconds>(time - whole).count();
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", fmt::gmtime(system_clock::to_time_t(whole)), millis);
}

// Four 32-bit draws, each padded to 8 hex digits, give 32 characters whatever the values.
std::string newSessionId() {
    std::random_device device;
    std::string id;
    for (int part = 0; part < 4; ++part)
        id += fmt::format("{:08x}", static_cast<std::uint32_t>(device()));
    return id;
}

// The address without user name, password, query or fragment, fit for the log.
// "1 event", "2 events".
std::string eventCount(std::size_t count) {
    return fmt::format("{} event{}", count, count == 1 ? "" : "s");
}

// Cuts an address down to scheme, host, port and path, because a user name, password or query may
// carry secrets that do not belong in a log.
std::string withoutCredentials(std::string_view url) {
    const auto schemeEnd = url.find("://");
    const std::size_t start = schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3;
    const std::size_t authorityEnd = std::min(url.find_first_of("/?#", start), url.size());
    std::string_view authority = url.substr(start, authorityEnd - start);
    // The last '@' ends the credentials, so one inside the password does not leave its tail
    // behind: "u:p@q@h" becomes "h".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view path = url.substr(authorityEnd);
    path = path.substr(0, path.find_first_of("?#"));
    return fmt::format("{}{}{}", url.substr(0, start), authority, path);
}

std::string firstText(sqlite3* connection, const char* sql) {
    const SqliteStatement statement = prepare(connection, sql);
    const int code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW && code != SQLITE_DONE)
        throw QueueFailure(problemOf(code), sqlite3_errmsg(connection));
    return code == SQLITE_ROW ? columnText(statement.get(), 0) : std::string();
}

// Opens (creating when absent) the queue at `file` and checks that it is one.
SqliteConnection openQueue(const std::filesystem::path& file) {
    const bool existed = fileExists(file);
    std::error_code folderFailure;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), folderFailure);
    if (folderFailure)
        throw QueueFailure(Problem::Unavailable, "cannot create its folder: " + folderFailure.message());
    std::error_code sizeFailure;
    if (existed && std::filesystem::file_size(file, sizeFailure) == 0 && !sizeFailure)
        Log::warning(
            fmt::format("Analytics queue '{}' is empty; starting a fresh queue in it", file.string()));
    // Only a damaged file is replaced: one that cannot be opened for another reason (unreadable,
    // read-only, locked) is left as it is.
    SqliteConnection connection;
    try {
        connection = openVerifiedSqlite(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                        "PRAGMA quick_check");
    } catch (const SqliteOpenFailure& failure) {
        throw QueueFailure(failure.problem == SqliteProblem::Damaged ? Problem::Unusable
                                                                     : Problem::Unavailable,
                           failure.what());
    }
    if (firstText(connection.get(), "PRAGMA journal_mode = WAL") != "wal")
        Log::warning("The analytics queue does not use a write-ahead log: logging events is slower");
    // With a write-ahead log, NORMAL keeps every committed event when the process dies; only a
    // power loss may take the latest ones.
    if (const int failure =
            sqlite3_exec(connection.get(), "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        failure != SQLITE_OK)
        throw QueueFailure(problemOf(failure), sqlite3_errmsg(connection.get()));
    // A new file (or one whose creation a kill cut short) gets the table; another program's file
    // is not adopted.
    try {
        if (sqliteTableNames(connection.get()) != kTables) {
            if (!sqliteHoldsNothingOf(connection.get(), kTables))
                throw QueueFailure(Problem::Unusable, "it holds another program's tables");
            createSqliteSchema(connection.get(), kTables, kCreateTable);
        }
    } catch (const SqliteOpenFailure& failure) {
        throw QueueFailure(failure.problem == SqliteProblem::Damaged ? Problem::Unusable
                                                                     : Problem::Unavailable,
                           failure.what());
    }
    // Column 1 of each table_info row is the column's name. A file with the right table name but
    // other columns is refused here, before the insert and select statements are prepared on it.
    const SqliteStatement columns = prepare(connection.get(), "PRAGMA table_info(events)");
    std::vector<std::string> names;
    while (sqlite3_step(columns.get()) == SQLITE_ROW)
        names.push_back(columnText(columns.get(), 1));
    if (names != kColumns)
        throw QueueFailure(Problem::Unusable,
                           fmt::format("its events table has the columns {}", fmt::join(names, ", ")));
    return connection;
}

struct QueuedRow {
    std::int64_t id;
    AnalyticsEvent event;
};

// Runs the shared prepared statement, so the caller holds the mutex. The limit is capped at the
// largest signed value: a size_t above it would turn negative, which SQLite reads as no limit at
// all.
std::vector<QueuedRow> selectOldest(sqlite3_stmt* select, std::size_t limit) {
    std::vector<QueuedRow> rows;
    sqlite3_bind_int64(
        select, 1,
        static_cast<sqlite3_int64>(std::min<std::uint64_t>(limit, std::numeric_limits<std::int64_t>::max())));
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.push_back(
            {sqlite3_column_int64(select, 0),
             {columnText(select, 1), fromMillis(sqlite3_column_int64(select, 2)), columnText(select, 3)}});
    sqlite3_reset(select);
    sqlite3_clear_bindings(select);
    return rows;
}

} // namespace

// Everything the client shares between the threads that call it, behind one mutex. Upload
// completions hold it weakly, so a client that is gone ignores a late answer.
struct AnalyticsClient::State {
    mutable std::mutex mutex;
    AnalyticsSettings settings;
    std::string session = newSessionId();

    // Declared before the statements so that it is destroyed after them: statements are to be
    // finalised before their connection is closed.
    SqliteConnection connection;
    SqliteStatement insert;
    SqliteStatement selectOldest;
    SqliteStatement deleteUpTo;
    bool open = false;
    bool collecting = false;
    AnalyticsUploadConsent uploadConsent = AnalyticsUploadConsent::Granted;
    std::string collector;
    // Mirrors the number of rows in the table, so that `poll` can tell an empty queue without
    // running a query on each call.
    std::size_t queuedRows = 0;
    // Events not yet in the table. Each accepted event passes through here, even with the queue
    // open, which keeps the order when an earlier write failed.
    std::deque<AnalyticsEvent> held;
    bool heldOverflowLogged = false;
    std::deque<AnalyticsEvent> recent;

    BackgroundThread checker;
    bool stopping = false;

    // Main thread: the upload in flight and the back-off.
    bool inFlight = false;
    // 0 stands for no request to cancel.
    HttpClient::RequestId request = 0;
    // Zero means the last upload did not fail, and the next failure starts from the first delay.
    milliseconds backoff{0};
    steady_clock::time_point nextAttempt{};
    std::uint64_t uploaded = 0;

    // The replaceable clock times retries alone; events are stamped with the system clock.
    steady_clock::time_point now() const { return settings.clock ? settings.clock() : steady_clock::now(); }

    // Writes the held events to the queue, oldest first, up to the first that fails.
    void writeHeld() {
        // Needs the mutex held and the queue open. An event leaves the list after its row is
        // stored, so a failure keeps it at the front, and the next call tries it again before any
        // later one.
        while (!held.empty()) {
            const AnalyticsEvent& event = held.front();
            bindText(insert.get(), 1, event.name);
            sqlite3_bind_int64(insert.get(), 2, toMillis(event.time));
            bindText(insert.get(), 3, event.session);
            const int code = sqlite3_step(insert.get());
            sqlite3_reset(insert.get());
            sqlite3_clear_bindings(insert.get());
            if (code != SQLITE_DONE) {
                Log::error(fmt::format("Could not queue the analytics event '{}' ({}); {} events are held in "
                                       "memory until a write succeeds",
                                       event.name, sqlite3_errmsg(connection.get()), held.size()));
                return;
            }
            held.pop_front();
            ++queuedRows;
        }
    }

    // Deletes every row of the queue and the held events. Called with the mutex held.
    void discardAll() {
        held.clear();
        if (!open)
            return;
        char* message = nullptr;
        if (sqlite3_exec(connection.get(), "DELETE FROM events", nullptr, nullptr, &message) != SQLITE_OK) {
            Log::error(
                fmt::format("Could not empty the analytics queue ({})", message ? message : "unknown"));
            // SQLite allocated the message. The row count stays, because the rows do.
            sqlite3_free(message);
            return;
        }
        queuedRows = 0;
    }

    // Runs when the answer to a `poll` upload comes in. A 2xx answer deletes the rows up to
    // `lastId` and clears the back-off; any other outcome leaves them in the table and sets the
    // next attempt.
    void finishUpload(const HttpResponse& response, std::int64_t lastId, std::size_t count) {
        std::lock_guard lock(mutex);
        inFlight = false;
        request = 0;
        if (!open)
            return;
        if (response.ok && response.status >= 200 && response.status < 300) {
            sqlite3_bind_int64(deleteUpTo.get(), 1, lastId);
            const int code = sqlite3_step(deleteUpTo.get());
            sqlite3_reset(deleteUpTo.get());
            sqlite3_clear_bindings(deleteUpTo.get());
            if (code != SQLITE_DONE) {
                Log::error(
                    fmt::format("The collector accepted {} analytics events but they could not be taken "
                                "off the queue ({}); they will be sent again",
                                count, sqlite3_errmsg(connection.get())));
            } else {
                // Rows really deleted may be fewer than `count` when the queue was emptied during
                // the upload: 50 sent, then emptied, gives 0 changes. The min keeps the unsigned
                // count from wrapping below zero.
                queuedRows -=
                    std::min(queuedRows, static_cast<std::size_t>(sqlite3_changes64(connection.get())));
                uploaded += count;
            }
            backoff = milliseconds(0);
            nextAttempt = {};
            Log::info(fmt::format("Analytics collector accepted {}; {} still queued", eventCount(count),
                                  queuedRows));
            return;
        }
        // With a first delay of 5 s and a longest of 60 s, failures in a row wait 5, 10, 20, 40,
        // 60 and again 60 s.
        backoff = backoff == milliseconds(0) ? settings.firstRetryDelay
                                             : std::min(backoff * 2, settings.longestRetryDelay);
        nextAttempt = now() + backoff;
        const std::string reason = response.ok ? fmt::format("HTTP {}", response.status) : response.error;
        Log::warning(fmt::format("Analytics upload of {} to {} failed ({}); they stay queued, next try in "
                                 "{:.1f} s",
                                 eventCount(count), withoutCredentials(collector), reason,
                                 std::chrono::duration<double>(backoff).count()));
    }
};

AnalyticsClient::AnalyticsClient() : state_(std::make_shared<State>()) {}

// The check's thread shares the state that owns the thread object, so it is waited for here;
// otherwise the thread could be the last to let go and destroy itself from within.
AnalyticsClient::~AnalyticsClient() {
    // A running upload need not be cancelled: its completion holds the state weakly.
    if (state_->checker.joinable())
        state_->checker.join();
}

AnalyticsClient& AnalyticsClient::instance() {
    static AnalyticsClient client;
    return client;
}

std::filesystem::path AnalyticsClient::defaultQueueFile() {
    return DataPaths::dataFolder() / "analytics.sqlite3";
}

// The first that applies wins: command line, environment, authored value. An empty command line
// value counts as given and so switches uploads off, while an empty environment variable is passed
// over.
std::string AnalyticsClient::collectorAddress(std::string_view authored,
                                              const std::optional<std::string>& commandLine) {
    if (commandLine)
        return *commandLine;
    const std::string variable = AppIdentity::current().environmentVariable("ANALYTICS_URL");
    if (const char* fromEnvironment = std::getenv(variable.c_str()); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return std::string(authored);
}

// Only stores them: ranges and the collector address are judged in `checkAndFixDependenciesAsync`,
// which works on a copy and writes it back when the queue opens. Settings given while a check runs
// are therefore overwritten by it.
void AnalyticsClient::configure(AnalyticsSettings settings) {
    std::lock_guard lock(state_->mutex);
    state_->settings = std::move(settings);
}

// `done` runs on the checker thread with the mutex released, so it may call the client, except for
// this method and `shutdown`, which would make the thread join itself. Out-of-range settings do
// not stop the check: the queue is still opened and the status reports them.
void AnalyticsClient::checkAndFixDependenciesAsync(
    std::function<void(const AnalyticsDependencyResult&)> done) {
    if (state_->checker.joinable())
        state_->checker.join();
    {
        std::lock_guard lock(state_->mutex);
        if (state_->settings.queueFile.empty())
            state_->settings.queueFile = defaultQueueFile();
    }
    state_->checker = BackgroundThread([state = state_, done = std::move(done)] {
        AnalyticsDependencyResult result;
        AnalyticsSettings settings;
        {
            std::lock_guard lock(state->mutex);
            if (state->stopping) {
                result.outcome = AnalyticsDependencyResult::Outcome::Cancelled;
                result.failure = "the analytics client was shut down before its check ran";
            }
            // Copied so that the slow file work below runs without the mutex and events can be
            // logged meanwhile.
            settings = state->settings;
        }
        if (result.outcome == AnalyticsDependencyResult::Outcome::Cancelled) {
            done(result);
            return;
        }

        const AnalyticsSettings defaults;
        // One bad value puts all four back to their defaults, since the two delays are valid only
        // in relation to each other. A first delay of zero would also make the back-off look like
        // no failure at all.
        if (settings.batchSize == 0 || settings.firstRetryDelay <= milliseconds(0) ||
            settings.longestRetryDelay < settings.firstRetryDelay ||
            settings.uploadTimeout <= milliseconds(0)) {
            Log::warning(
                "Analytics settings out of range (batch size, retry delays or upload time-out); using the "
                "defaults for them");
            settings.batchSize = defaults.batchSize;
            settings.firstRetryDelay = defaults.firstRetryDelay;
            settings.longestRetryDelay = defaults.longestRetryDelay;
            settings.uploadTimeout = defaults.uploadTimeout;
            result.status = AnalyticsDependencyStatus::InvalidSettings;
        }
        std::string collector = settings.collectorUrl;
        if (collector.empty()) {
            Log::info(
                fmt::format("Analytics collector not set: events stay in the local queue ({} --events lists "
                            "them)",
                            AppIdentity::current().folderName));
        } else if (const auto problem = HttpClient::urlProblem(collector)) {
            Log::warning(
                fmt::format("Analytics collector address '{}' is unusable ({}); events stay in the local "
                            "queue",
                            withoutCredentials(collector), *problem));
            collector.clear();
            result.status = AnalyticsDependencyStatus::InvalidSettings;
        }

        const std::filesystem::path& file = settings.queueFile;
        SqliteConnection connection;
        // The inner try gives an unusable file one replacement. The second `openQueue` sits in the
        // handler, so its failure goes to the outer catch and is not answered by another move.
        try {
            try {
                connection = openQueue(file);
            } catch (const QueueFailure& failure) {
                // A locked or unwritable file may hold good events, so it is not moved.
                if (failure.problem != Problem::Unusable)
                    throw;
                const std::filesystem::path aside = damagedFileAside(file);
                if (const std::string moveFailure = moveSqliteFileAside(file, aside); !moveFailure.empty())
                    throw QueueFailure(
                        Problem::Unavailable,
                        fmt::format("{}, and it could not be moved aside: {}", failure.what(), moveFailure));
                Log::error(
                    fmt::format("Analytics queue '{}' was unusable ({}); moved it aside to '{}' and started "
                                "a fresh one",
                                file.string(), failure.what(), aside.string()));
                connection = openQueue(file);
            }
            std::lock_guard lock(state->mutex);
            // On a repeated check these assignments finalise the old statements while the old
            // connection is still open; that one is replaced afterwards.
            state->insert = prepare(connection.get(), kInsert);
            state->selectOldest = prepare(connection.get(), kSelectOldest);
            state->deleteUpTo = prepare(connection.get(), kDeleteUpTo);
            // Rows left by earlier runs count as queued. count(*) gives one row even for an empty
            // table, so there is text to convert.
            state->queuedRows = static_cast<std::size_t>(std::stoull(firstText(connection.get(), kCount)));
            state->connection = std::move(connection);
            state->settings = settings;
            state->collector = collector;
            state->open = true;
            if (state->collecting)
                state->writeHeld();
        } catch (const QueueFailure& failure) {
            result.outcome = AnalyticsDependencyResult::Outcome::Faulted;
            result.failure =
                fmt::format("cannot open the event queue '{}': {}", file.string(), failure.what());
        }
        done(result);
    });
}

// Turning collection off stops writes and uploads but deletes no rows: new events gather in
// `held`, up to its limit, until it is turned on again.
void AnalyticsClient::setAnalyticsCollectionEnabled(bool enabled) {
    std::lock_guard lock(state_->mutex);
    state_->collecting = enabled;
    if (enabled && state_->open)
        state_->writeHeld();
}

void AnalyticsClient::logEvent(std::string_view name) {
    if (name.empty() || name.size() > longestEventName) {
        Log::warning(fmt::format("Refused the analytics event '{}': a name has 1 to {} bytes",
                                 name.substr(0, 200), longestEventName));
        return;
    }
    // nlohmann's dump() throws on text that is not UTF-8, so such a name would fail later, when
    // `poll` builds the request.
    if (!isUtf8(name)) {
        Log::warning("Refused an analytics event whose name is not UTF-8");
        return;
    }
    AnalyticsEvent event{std::string(name), system_clock::now(), {}};
    std::lock_guard lock(state_->mutex);
    event.session = state_->session;
    // Noted before consent is looked at, so `describe` shows refused events too.
    state_->recent.push_back(event);
    if (state_->recent.size() > kRecentKept)
        state_->recent.pop_front();
    if (state_->uploadConsent == AnalyticsUploadConsent::Refused)
        return;
    state_->held.push_back(std::move(event));
    // The event is in already, so the 1001st pushes the oldest out and 1000 remain.
    if (state_->held.size() > kHeldLimit) {
        if (!state_->heldOverflowLogged) {
            state_->heldOverflowLogged = true;
            Log::warning(
                fmt::format("Analytics is not collecting yet: more than {} events are waiting, the oldest "
                            "are dropped",
                            kHeldLimit));
        }
        state_->held.pop_front();
    }
    if (state_->open && state_->collecting)
        state_->writeHeld();
}

std::string_view analyticsUploadConsentName(AnalyticsUploadConsent consent) {
    switch (consent) {
    case AnalyticsUploadConsent::Granted:
        return "granted";
    case AnalyticsUploadConsent::Pending:
        return "pending";
    case AnalyticsUploadConsent::Refused:
        return "refused";
    }
    return "granted";
}

// Pending keeps events queueing and just holds uploads back in `poll`; Refused also empties the
// queue, and `logEvent` queues nothing until the answer changes.
void AnalyticsClient::setUploadConsent(AnalyticsUploadConsent consent) {
    std::lock_guard lock(state_->mutex);
    if (state_->uploadConsent == consent)
        return;
    state_->uploadConsent = consent;
    Log::info(fmt::format("Analytics uploads {}", analyticsUploadConsentName(consent)));
    if (consent == AnalyticsUploadConsent::Refused)
        state_->discardAll();
}

AnalyticsUploadConsent AnalyticsClient::uploadConsent() const {
    std::lock_guard lock(state_->mutex);
    return state_->uploadConsent;
}

// Consent and the recent events stay as they are, and an upload under way is not cancelled.
void AnalyticsClient::discardQueued() {
    std::lock_guard lock(state_->mutex);
    state_->discardAll();
}

// Starts at most one upload per call and is meant to be called again and again: it returns at once
// unless consent, an open queue, collection, a collector, waiting rows and the retry time all
// agree and no upload is in flight.
void AnalyticsClient::poll() {
    std::unique_lock lock(state_->mutex);
    State& state = *state_;
    if (state.uploadConsent != AnalyticsUploadConsent::Granted) // the player's answer comes first
        return;
    if (!state.open || !state.collecting || state.collector.empty() || state.inFlight ||
        state.queuedRows == 0 || state.now() < state.nextAttempt)
        return;
    const std::vector<QueuedRow> batch = selectOldest(state.selectOldest.get(), state.settings.batchSize);
    if (batch.empty()) {
        state.queuedRows = 0;
        return;
    }
    json events = json::array();
    for (const QueuedRow& row : batch)
        events.push_back(eventJson(row.event));
    HttpOptions options;
    options.totalTimeout = state.settings.uploadTimeout;
    options.connectTimeout = std::min(options.connectTimeout, state.settings.uploadTimeout);
    options.maxResponseBytes = kAnswerBytes;
    const std::string url = state.collector;
    const std::int64_t lastId = batch.back().id;
    const std::size_t count = batch.size();
    // Claimed before unlocking, so that a `poll` on another thread does not send the same rows
    // twice.
    state.inFlight = true;
    lock.unlock();
    // The completion runs at the end of a frame, never inside this call, so the request id is
    // stored before it can be cleared.
    const HttpClient::RequestId request = HttpClient::instance().postJson(
        url, json{{"events", std::move(events)}}.dump(), std::move(options),
        [weak = std::weak_ptr<State>(state_), lastId, count](HttpResponse response) {
            if (const auto alive = weak.lock())
                alive->finishUpload(response, lastId, count);
        });
    lock.lock();
    // `shutdown` may have cleared the flag while the mutex was free; the id is then not kept.
    if (state.inFlight)
        state.request = request;
}

// Stops in a fixed order: the check first, since it could still open the queue, then the upload,
// then the state. Rows stay in the file for the next start, but held events not yet written are
// dropped. Afterwards a new check may start the client again.
void AnalyticsClient::shutdown() {
    {
        // Released before the join, because the check takes the same mutex and would otherwise
        // never end.
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    if (state_->checker.joinable())
        state_->checker.join();
    HttpClient::RequestId request = 0;
    {
        std::lock_guard lock(state_->mutex);
        // Just the id is taken under the lock; `finishUpload` needs the same mutex, so it is not
        // held while calling the HTTP client.
        request = state_->inFlight ? state_->request : 0;
    }
    if (request != 0)
        HttpClient::instance().cancel(request);
    std::lock_guard lock(state_->mutex);
    State& state = *state_;
    state.inFlight = false;
    state.request = 0;
    state.open = false;
    state.collecting = false;
    state.uploadConsent = AnalyticsUploadConsent::Granted;
    // Statements are finalised before their connection closes.
    state.insert.reset();
    state.selectOldest.reset();
    state.deleteUpTo.reset();
    state.connection.reset();
    state.queuedRows = 0;
    state.held.clear();
    state.heldOverflowLogged = false;
    state.recent.clear();
    state.backoff = milliseconds(0);
    state.nextAttempt = {};
    state.uploaded = 0;
    // Cleared again, or the next check would report itself cancelled.
    state.stopping = false;
}

// An event is in the table or in the list, not both, so the sum counts it once; rows being
// uploaded count until they are accepted.
std::size_t AnalyticsClient::queuedCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->queuedRows + state_->held.size();
}

std::vector<AnalyticsEvent> AnalyticsClient::queuedEvents(std::size_t limit) const {
    std::lock_guard lock(state_->mutex);
    std::vector<AnalyticsEvent> events;
    if (state_->open)
        for (QueuedRow& row : selectOldest(state_->selectOldest.get(), limit))
            events.push_back(std::move(row.event));
    // Held events are newer than the rows, so appending them keeps the oldest first, and the limit
    // covers both together.
    for (const AnalyticsEvent& event : state_->held) {
        if (events.size() >= limit)
            break;
        events.push_back(event);
    }
    return events;
}

bool AnalyticsClient::uploading() const {
    std::lock_guard lock(state_->mutex);
    return state_->inFlight;
}

json AnalyticsClient::describe() const {
    std::lock_guard lock(state_->mutex);
    const State& state = *state_;
    json recent = json::array();
    for (const AnalyticsEvent& event : state.recent)
        recent.push_back(eventJson(event));
    // `nextAttempt` means something only during a back-off; a 10 s back-off begun 4 s ago gives 6.
    // A time already past is raised to 0 below.
    const auto wait =
        state.backoff > milliseconds(0) ? state.nextAttempt - state.now() : steady_clock::duration(0);
    return {
        {"queued", state.queuedRows + state.held.size()},
        {"collector", state.collector.empty() ? json(nullptr) : json(withoutCredentials(state.collector))},
        {"collectionEnabled", state.collecting},
        {"uploadConsent", analyticsUploadConsentName(state.uploadConsent)},
        {"uploading", state.inFlight},
        {"uploaded", state.uploaded},
        {"retryInSeconds", std::max(0.0, std::chrono::duration<double>(wait).count())},
        {"lastEvents", recent}};
}

// One shape for uploads, `describe` and `printQueue`, so a change here changes all three.
json AnalyticsClient::eventJson(const AnalyticsEvent& event) {
    return {{"name", event.name}, {"time", isoUtc(event.time)}, {"session", event.session}};
}

// Reads the file through its own read-only connection and none of the client's state, so no check
// has to run first. Returns 0 for success, including a file that does not exist, and 1 after
// writing the reason to `errors`.
int AnalyticsClient::printQueue(const std::filesystem::path& file, std::ostream& out, std::ostream& errors) {
    if (!fileExists(file))
        return 0;
    // SQLite would wait for ever on a named pipe.
    if (const std::string reason = notOwnRegularFile(file); !reason.empty()) {
        errors << AppIdentity::current().folderName << ": cannot read the analytics queue '" << file.string()
               << "': " << reason << "\n";
        return 1;
    }
    sqlite3* opened = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a handle even when opening fails; owning it closes it and lets the
    // message below be read from it.
    SqliteConnection connection(opened);
    sqlite3_stmt* prepared = nullptr;
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v2(connection.get(), "SELECT name, time_ms, session FROM events ORDER BY id",
                                  -1, &prepared, nullptr);
    const SqliteStatement select(prepared);
    // Starts on the OK of the prepare and goes on with each row; a failed open or prepare skips
    // it, and DONE or an error ends it.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(select.get());
        if (code == SQLITE_ROW)
            out << eventJson({columnText(select.get(), 0), fromMillis(sqlite3_column_int64(select.get(), 1)),
                              columnText(select.get(), 2)})
                       .dump()
                << "\n";
    }
    if (code != SQLITE_DONE) {
        errors << AppIdentity::current().folderName << ": cannot read the analytics queue '" << file.string()
               << "': " << (connection ? sqlite3_errmsg(connection.get()) : sqlite3_errstr(code)) << "\n";
        return 1;
    }
    return 0;
}

} // namespace engine
