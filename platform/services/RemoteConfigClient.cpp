/*
 * Fetches a JSON object of configuration values over HTTP and serves single keys from it.
 * `configure` supplies the address, clock, delivery and cache file that the other methods work
 * from, so it comes first. An answer goes from `fetch` through `onAnswer` into `fetched_`, and
 * `getValue` sees it once `activate` has copied it into `active_`. `mutex_` guards this state,
 * while `checkerMutex_` guards the background thread of the address check. Both copies, the fetch
 * time and the end of throttling go to the cache file, from which the next `configure` restores
 * them.
 */
#include "platform/services/RemoteConfigClient.h"

#include "platform/engine/Engine.h"
#include "platform/files/RegularFile.h"
#include "platform/log/Log.h"
#include "platform/services/RemoteConfigAnswer.h"
#include "platform/store/WriteQueue.h"
#include "platform/system/AppIdentity.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <system_error>

namespace engine {

namespace {

using Clock = RemoteConfigClient::Clock;

// However long a 429 answer asks for, fetching is throttled for at most this long.
constexpr auto kLongestThrottle = std::chrono::hours(24);

// The cast drops what is finer than a millisecond, so a time read back from the cache can differ
// from the one saved by less than 1 ms.
std::int64_t toMilliseconds(Clock::time_point time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

Clock::time_point fromMilliseconds(std::int64_t milliseconds) {
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(milliseconds)));
}

// Whole seconds in UTC, whatever the device's time zone, for the log lines about throttling.
std::string formatTime(Clock::time_point time) {
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", fmt::gmtime(Clock::to_time_t(time)));
}

// An HTTP date in its standard form, "Sun, 06 Nov 1994 08:49:37 GMT".
std::optional<Clock::time_point> parseHttpDate(const std::string& text) {
    // The position gives the month's number: "Nov" is at index 10, so it becomes month 11 below.
    static constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Three characters and the terminating zero: the "%3s" conversions below write no more than
    // that.
    char weekday[4] = {};
    char month[4] = {};
    char zone[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), "%3s, %2d %3s %4d %2d:%2d:%2d %3s", weekday, &day, month, &year, &hour,
                    &minute, &second, zone) != 8 ||
        std::string_view(zone) != "GMT")
        return std::nullopt;
    const auto found = std::find(months.begin(), months.end(), std::string_view(month));
    // Second 60 is let through for a leap second; the sum below carries it over, so 23:59:60
    // becomes 00:00:00 of the next day.
    if (found == months.end() || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    const std::chrono::year_month_day date{
        std::chrono::year(year), std::chrono::month(static_cast<unsigned>(found - months.begin() + 1)),
        std::chrono::day(static_cast<unsigned>(day))};
    // Refuses days the calendar does not have, such as 30 Feb, which the field widths alone let
    // through.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute) +
           std::chrono::seconds(second);
}

// The end of the throttling period a 429 answer asks for: its Retry-After in seconds or as an HTTP
// date, kept between `now` and `now + kLongestThrottle`; `now` when it gives none that can be read.
Clock::time_point throttleEnd(const HttpResponse& response, Clock::time_point now) {
    const auto header = response.headers.find("retry-after");
    if (header == response.headers.end())
        return now;
    const std::string& text = header->second;
    std::uint64_t seconds = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    // The whole text must be digits: "120" is taken here, while "12abc" stops early and goes on to
    // the date reading. A number too large for 64 bits still counts as a number, namely a very
    // long wait.
    if (!text.empty() && stop == end && (error == std::errc() || error == std::errc::result_out_of_range)) {
        const auto longest = static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(kLongestThrottle).count());
        // With the 24-hour limit `longest` is 86400, so "120" gives now + 120 s and "100000" gives
        // now + 86400 s. After an out-of-range error `seconds` holds no usable value, hence the
        // separate test.
        const bool tooLong = error == std::errc::result_out_of_range || seconds > longest;
        return now + std::chrono::seconds(tooLong ? longest : seconds);
    }
    // A date already past is raised to `now`, which means no throttling; one three days ahead is
    // lowered to the limit.
    if (auto date = parseHttpDate(text))
        return std::clamp(std::chrono::time_point_cast<Clock::duration>(*date), now, now + kLongestThrottle);
    return now;
}

// Null stands for "no values" in the cache file; `loadCache` accepts only objects, so null comes
// back as an empty optional.
nlohmann::json valuesOrNull(const std::optional<nlohmann::json>& values) {
    return values ? *values : nlohmann::json(nullptr);
}

} // namespace

std::string_view dependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    // Reached when no case matches. Leaving out a `default` lets the compiler warn about an
    // enumerator without a case.
    return "UnavailableOther";
}

std::string_view lastFetchStatusName(LastFetchStatus status) {
    switch (status) {
    case LastFetchStatus::Success:
        return "Success";
    case LastFetchStatus::Failure:
        return "Failure";
    case LastFetchStatus::Pending:
        return "Pending";
    }
    return "Pending";
}

// `Invalid` doubles as "no failure": `fetch` and `onAnswer` set it together with the status
// `Success`.
std::string_view fetchFailureReasonName(FetchFailureReason reason) {
    switch (reason) {
    case FetchFailureReason::Invalid:
        return "Invalid";
    case FetchFailureReason::Throttled:
        return "Throttled";
    case FetchFailureReason::Error:
        return "Error";
    }
    return "Invalid";
}

RemoteConfigClient::RemoteConfigClient() {
    // The HTTP client and the write queue must outlive this one: created first, they are destroyed
    // last.
    HttpClient::instance();
    WriteQueue::instance();
}

// The checker thread is joined first because it reads this object's settings.
RemoteConfigClient::~RemoteConfigClient() {
    {
        std::lock_guard lock(checkerMutex_);
        if (checker_.joinable())
            checker_.join();
    }
    // No engine is left to run completions at exit: the running fetch just stops. The lock is let go
    // first, as the fetch's completion may be waiting for it on the HTTP worker.
    HttpClient::RequestId running = 0;
    {
        std::lock_guard lock(mutex_);
        if (fetching_)
            running = request_;
        // An answer that still gets through finds no fetch running, so `onAnswer` returns before
        // it touches the callbacks.
        fetching_ = false;
    }
    if (running != 0)
        HttpClient::instance().cancel(running);
}

// Built at the first call, which also fixes its place in the order of destruction at exit.
RemoteConfigClient& RemoteConfigClient::instance() {
    static RemoteConfigClient client;
    return client;
}

// The command line wins, even when its value is empty; then comes the environment variable, where
// empty counts as unset; the authored address is last.
std::string RemoteConfigClient::resolveAddress(std::string_view authored,
                                               const std::optional<std::string>& commandLine) {
    if (commandLine)
        return *commandLine;
    const std::string variable = AppIdentity::current().environmentVariable("REMOTE_CONFIG_URL");
    if (const char* fromEnvironment = std::getenv(variable.c_str());
        fromEnvironment != nullptr && *fromEnvironment != '\0')
        return fromEnvironment;
    return std::string(authored);
}

// Starts over with new settings: stops a running fetch, empties the state and reloads it from the
// new cache file. Callbacks still waiting for the old fetch are dropped without being called,
// unlike in `cancelPending`.
void RemoteConfigClient::configure(RemoteConfigSettings settings) {
    {
        std::lock_guard lock(checkerMutex_);
        if (checker_.joinable())
            checker_.join();
    }
    // Without a delivery of the caller's own, callbacks go to the engine's main thread. With no
    // engine either, the delivery stays empty and `deliver` runs them directly.
    if (!settings.http.deliver && Engine::exists()) {
        Engine* engine = &Engine::current();
        settings.http.deliver = [engine](std::function<void()> action) {
            engine->postToMainThread(std::move(action));
        };
    }
    HttpClient::RequestId running = 0;
    {
        std::lock_guard lock(mutex_);
        if (fetching_)
            running = request_;
        settings_ = std::move(settings);
        info_ = {};
        fetched_.reset();
        active_.reset();
        fetchedIsActive_ = false;
        fetching_ = false;
        // An answer to the old fetch carries the earlier number, so `onAnswer` ignores it even if
        // a new fetch has begun by then.
        ++generation_;
        waiting_.clear();
        statusBeforeFetch_ = LastFetchStatus::Pending;
        // Must follow the new settings, which name the file, and the resets above, as it fills in
        // only what the file holds.
        loadCache();
    }
    if (running != 0)
        HttpClient::instance().cancel(running);
}

// A second call blocks until the earlier check and its callback have finished. `done` runs on the
// background thread itself, not through `deliver`.
void RemoteConfigClient::checkDependencies(std::function<void(DependencyStatus)> done) {
    std::lock_guard lock(checkerMutex_);
    if (checker_.joinable())
        checker_.join();
    checker_ = BackgroundThread([this, done = std::move(done)] { done(evaluateDependencies()); });
}

// Judges the address alone: empty is missing, one that `urlProblem` objects to is invalid,
// anything else is available. The address is copied so that the lock is not held while checking
// and logging.
DependencyStatus RemoteConfigClient::evaluateDependencies() const {
    std::string address;
    {
        std::lock_guard lock(mutex_);
        address = settings_.address;
    }
    if (address.empty()) {
        Log::warning(fmt::format("Remote config has no service address (set {} or --remote-config)",
                                 AppIdentity::current().environmentVariable("REMOTE_CONFIG_URL")));
        return DependencyStatus::UnavailableMissing;
    }
    if (auto problem = HttpClient::urlProblem(address)) {
        Log::warning(fmt::format("Remote config cannot use its service address: {}", *problem));
        return DependencyStatus::UnavailableInvalid;
    }
    return DependencyStatus::Available;
}

// Ends in one of four ways: joins the running fetch, completes from the fetched copy, faults
// because of throttling, or sends a request.
void RemoteConfigClient::fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) {
    std::optional<FetchOutcome> atOnce;
    {
        std::lock_guard lock(mutex_);
        // One request serves all callers that arrive while it runs. They share its outcome, and
        // their own `cacheExpiration` is not looked at.
        if (fetching_) {
            waiting_.push_back(std::move(done));
            return;
        }
        const Clock::time_point now = settings_.clock();
        // With an expiration of 3600 s, a copy fetched 3599 s ago is used and one fetched 3600 s
        // ago is not; zero or less always skips the copy. Tested before throttling, so a fresh
        // copy completes the fetch even during a throttled period.
        if (fetched_ && cacheExpiration.count() > 0 && now - info_.fetchTime < cacheExpiration) {
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            atOnce = FetchOutcome::Completed;
        } else if (now < info_.throttledEndTime) {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            Log::warning(fmt::format("Remote config fetch not sent: throttled until {}",
                                     formatTime(info_.throttledEndTime)));
            atOnce = FetchOutcome::Faulted;
        } else {
            // Kept so that `cancelPending` can put the status back as if this fetch had never
            // started.
            statusBeforeFetch_ = info_.lastFetchStatus;
            info_.lastFetchStatus = LastFetchStatus::Pending;
            fetching_ = true;
            waiting_.push_back(std::move(done));
            // A copy, so that the Accept header is not added to the stored settings again at each
            // fetch.
            HttpOptions options = settings_.http;
            options.headers.emplace_back("Accept", "application/json");
            const std::uint64_t generation = ++generation_;
            // Sent with the lock held, so an answer arriving on another thread waits in `onAnswer`
            // until `request_` is set.
            request_ = HttpClient::instance().get(
                settings_.address, std::move(options),
                [this, generation](HttpResponse answer) { onAnswer(generation, answer); });
        }
    }
    // `done` was moved away only on the paths that leave `atOnce` empty, so it is still whole
    // here. The lock must be free by now, because `deliver` takes it.
    if (atOnce)
        deliver([done = std::move(done), outcome = *atOnce] { done(outcome); });
}

// Settles the running fetch and then tells all its callers. A failure leaves `fetched_` and its
// fetch time alone, so earlier values stay usable.
void RemoteConfigClient::onAnswer(std::uint64_t generation, const HttpResponse& response) {
    std::vector<std::function<void(FetchOutcome)>> waiting;
    FetchOutcome outcome = FetchOutcome::Faulted;
    {
        std::lock_guard lock(mutex_);
        // Drops the answer of a fetch that was cancelled or replaced; its callbacks have been
        // dealt with elsewhere.
        if (!fetching_ || generation != generation_)
            return;
        fetching_ = false;
        waiting.swap(waiting_);
        const Clock::time_point now = settings_.clock();
        // Failure is assumed first; just the branch that stores usable values turns it into
        // success.
        info_.lastFetchStatus = LastFetchStatus::Failure;
        info_.lastFetchFailureReason = FetchFailureReason::Error;
        if (response.status == 429) {
            info_.lastFetchFailureReason = FetchFailureReason::Throttled;
            // Without a readable Retry-After this is `now`, so the next fetch is not held back.
            info_.throttledEndTime = throttleEnd(response, now);
            Log::warning(fmt::format("Remote config fetch throttled by the service until {}",
                                     formatTime(info_.throttledEndTime)));
            // Saved at once so that the throttling also holds after a restart.
            saveCache();
        } else if (!response.ok) {
            Log::warning(fmt::format("Remote config fetch failed: {}", response.error));
        } else {
            RemoteConfigAnswer answer = parseRemoteConfigAnswer(response.body);
            if (!answer.ok()) {
                Log::warning(fmt::format("Remote config fetch failed: {}", answer.problem));
            } else {
                fetched_ = std::move(answer.values);
                // `getValue` keeps answering from the older active copy until `activate` is
                // called.
                fetchedIsActive_ = false;
                info_.fetchTime = now;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.lastFetchFailureReason = FetchFailureReason::Invalid;
                outcome = FetchOutcome::Completed;
                saveCache();
            }
        }
    }
    // Called after the lock is released, so a callback may itself use `fetch`, `activate` or
    // `info`.
    for (auto& done : waiting)
        done(outcome);
}

FetchInfo RemoteConfigClient::info() const {
    std::lock_guard lock(mutex_);
    return info_;
}

// Reports true when a newly fetched copy became active; a second call without a new fetch in
// between reports false.
void RemoteConfigClient::activate(std::function<void(bool)> done) {
    bool activated = false;
    {
        std::lock_guard lock(mutex_);
        activated = fetched_ && !fetchedIsActive_;
        if (activated) {
            // Copied rather than moved, since `fetch` still needs `fetched_` to judge whether its
            // copy is fresh.
            active_ = fetched_;
            fetchedIsActive_ = true;
            saveCache();
        }
    }
    deliver([done = std::move(done), activated] { done(activated); });
}

// A key whose remote value is JSON null still counts as `Remote`; a missing key, or no active
// copy, gives null with the source `Static`.
ConfigValue RemoteConfigClient::getValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (active_) {
        if (auto found = active_->find(key); found != active_->end())
            return {std::string(key), ValueSource::Remote, *found};
    }
    return {std::string(key), ValueSource::Static, nullptr};
}

// Waits for a running address check to end, then cancels the fetch, if there is one, and gives
// each of its callers the outcome `Cancelled`.
void RemoteConfigClient::cancelPending() {
    {
        std::lock_guard lock(checkerMutex_);
        if (checker_.joinable())
            checker_.join();
    }
    std::vector<std::function<void(FetchOutcome)>> waiting;
    HttpClient::RequestId running = 0;
    {
        std::lock_guard lock(mutex_);
        if (!fetching_)
            return;
        fetching_ = false;
        ++generation_;
        running = request_;
        // Starting the fetch changed the status but not the failure reason, so restoring the
        // status makes the two match again.
        info_.lastFetchStatus = statusBeforeFetch_;
        waiting.swap(waiting_);
    }
    HttpClient::instance().cancel(running);
    for (auto& done : waiting)
        deliver([done = std::move(done)] { done(FetchOutcome::Cancelled); });
}

// The delivery function is copied under the lock and used outside it, so an action run directly
// can call back into this client. In that case it has finished before the calling method returns.
void RemoteConfigClient::deliver(std::function<void()> action) const {
    HttpDelivery delivery;
    {
        std::lock_guard lock(mutex_);
        delivery = settings_.http.deliver;
    }
    if (delivery)
        delivery(std::move(action));
    else
        action();
}

// Expects `mutex_` to be held and the state to be freshly reset, as `configure` does.
void RemoteConfigClient::loadCache() {
    const std::filesystem::path& file = settings_.cacheFile;
    if (file.empty())
        return;
    // A cache still being written is read as it will be.
    WriteQueue::instance().drain();
    const RegularFileRead read = readRegularFile(file);
    if (read.status == RegularFileRead::Status::Missing)
        return; // nothing kept yet
    if (read.status != RegularFileRead::Status::Read) {
        Log::warning(fmt::format("Remote config cache {} is unreadable ({}); starting without it",
                                 file.string(), read.reason));
        return;
    }
    try {
        const nlohmann::json cache = nlohmann::json::parse(read.bytes);
        // All five entries are read before any member is set: a missing key or a wrong type throws
        // here and leaves the client empty rather than half filled.
        const nlohmann::json& fetched = cache.at("fetched");
        const nlohmann::json& active = cache.at("active");
        const Clock::time_point fetchTime = fromMilliseconds(cache.at("fetchTime").get<std::int64_t>());
        const Clock::time_point throttledUntil =
            fromMilliseconds(cache.at("throttledUntil").get<std::int64_t>());
        const bool fetchedIsActive = cache.at("fetchedIsActive").get<bool>();
        // The fetch time is taken only along with values, as it would mean nothing without them.
        if (fetched.is_object()) {
            fetched_ = fetched;
            info_.fetchTime = fetchTime;
        }
        if (active.is_object())
            active_ = active;
        fetchedIsActive_ = fetchedIsActive;
        info_.throttledEndTime = throttledUntil;
    } catch (const nlohmann::json::exception& error) {
        Log::warning(fmt::format("Remote config cache {} is unreadable ({}); starting without it",
                                 file.string(), error.what()));
    }
}

// Expects `mutex_` to be held. The state is turned into text here, on the calling thread, so later
// changes cannot mix into a write still queued.
void RemoteConfigClient::saveCache() const {
    const std::filesystem::path& file = settings_.cacheFile;
    if (file.empty())
        return;
    const nlohmann::json cache{{"fetched", valuesOrNull(fetched_)},
                               {"fetchTime", toMilliseconds(info_.fetchTime)},
                               {"active", valuesOrNull(active_)},
                               {"fetchedIsActive", fetchedIsActive_},
                               {"throttledUntil", toMilliseconds(info_.throttledEndTime)}};
    // Written on the write queue's thread, so that the frame never waits for the disk; a kill or a
    // power cut leaves the previous cache or this one.
    WriteQueue::instance().post(
        [file, text = cache.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)] {
            // The action owns its path and text and touches no member, so it needs no lock;
            // `loadCache` can therefore wait for it while `mutex_` is held. Text that is not valid
            // UTF-8 gets replacement characters instead of making `dump` throw.
            std::error_code error;
            // The error is not looked at, because a folder that could not be made shows up as a
            // failure of the write below.
            if (file.has_parent_path())
                std::filesystem::create_directories(file.parent_path(), error);
            if (const std::string failure = writeFileDurably(file, text, ".partial"); !failure.empty())
                Log::warning(
                    fmt::format("Remote config cache {} could not be written: {}", file.string(), failure));
        });
}

} // namespace engine
