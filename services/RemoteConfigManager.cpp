/*
 * Fetches remote values through a chain of callbacks: awake starts the dependency check, its
 * completion starts a fetch, FetchComplete has the client activate what arrived, and ShowData
 * copies the activated values into the fields. When the chain stops early, the fields keep their
 * earlier values. A callback can outlast the component, so the check's raw pointer relies on the
 * destructor, while the fetch and activation callbacks hold weak references.
 */
#include "services/RemoteConfigManager.h"

#include "platform/log/Log.h"

#include <chrono>
#include <exception>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <string>

namespace {

// Converts through time_t, so fractions of a second are lost, and formats in UTC whatever the
// device's time zone.
std::string formatTime(std::chrono::system_clock::time_point time) {
    return fmt::format("{:%Y-%m-%d %H:%M:%S} UTC", fmt::gmtime(std::chrono::system_clock::to_time_t(time)));
}

} // namespace

RemoteConfigManager::~RemoteConfigManager() {
    // A component that never woke has started nothing, so it leaves the client's pending work
    // alone.
    if (started_)
        engine::RemoteConfigClient::instance().cancelPending();
}

void RemoteConfigManager::awake() {
    instance = engine::ref(this);
    // Set before the check starts, so the destructor cancels even if the completion has not run
    // yet.
    started_ = true;
    engine::RemoteConfigClient::instance().checkDependencies([this](engine::DependencyStatus status) {
        dependencyStatus = status;
        if (status == engine::DependencyStatus::Available) {
            InitializeRemoteConfig();
        } else {
            engine::Log::error(fmt::format("Could not resolve all remote config dependencies: {}",
                                           engine::dependencyStatusName(status)));
        }
    });
}

void RemoteConfigManager::InitializeRemoteConfig() {
    engine::Log::info("Remote config ready!");
    FetchDataAsync();
}

void RemoteConfigManager::FetchDataAsync() {
    engine::Log::info("Fetching data...");
    // A maximum age of zero makes any cached result too old, which forces a real fetch.
    engine::RemoteConfigClient::instance().fetch(std::chrono::seconds(0),
                                                 [self = engine::ref(this)](engine::FetchOutcome outcome) {
                                                     if (self)
                                                         self->FetchComplete(outcome);
                                                 });
}

void RemoteConfigManager::FetchComplete(engine::FetchOutcome fetchTask) {
    // The outcome is only logged here; what happens next depends on the client's own fetch status,
    // read below.
    switch (fetchTask) {
    case engine::FetchOutcome::Cancelled:
        engine::Log::info("<color=Yellow>Fetch canceled.</color>");
        break;
    case engine::FetchOutcome::Faulted:
        engine::Log::info("<color=Red>Fetch encountered an error.</color>");
        break;
    case engine::FetchOutcome::Completed:
        engine::Log::info("<color=Blue>Fetch completed successfully!</color>");
        break;
    }

    auto& client = engine::RemoteConfigClient::instance();
    const engine::FetchInfo info = client.info();
    switch (info.lastFetchStatus) {
    case engine::LastFetchStatus::Success:
        // Fetched values become readable through getValue once activated, so ShowData waits for
        // this completion. The weak reference is tested first because the component may have gone
        // in the meantime.
        client.activate([self = engine::ref(this)](bool) {
            if (!self)
                return;
            engine::Log::info(
                fmt::format("Remote data loaded and ready for use. Last fetch time {}.",
                            formatTime(engine::RemoteConfigClient::instance().info().fetchTime)));
            self->ShowData();
        });
        break;
    case engine::LastFetchStatus::Failure:
        switch (info.lastFetchFailureReason) {
        case engine::FetchFailureReason::Throttled:
            engine::Log::info("Fetch throttled until " + formatTime(info.throttledEndTime));
            break;
        case engine::FetchFailureReason::Error:
            engine::Log::info("Fetch failed for unknown reason");
            break;
        case engine::FetchFailureReason::Invalid:
            break;
        }
        break;
    case engine::LastFetchStatus::Pending:
        engine::Log::info("<color=Red>Latest Fetch call still pending.</color>");
        break;
    }
}

void RemoteConfigManager::ShowData() {
    engine::Log::info("inside Show Data");
    const auto& client = engine::RemoteConfigClient::instance();
    // The reads run in order: if showAd converts but adInterval throws, showAd is already new
    // while adInterval keeps its old value.
    try {
        showAd = client.getValue("showAd").booleanValue();
        adInterval = client.getValue("adInterval").longValue();
        engine::Log::info(fmt::format("<color=Green>Show Ad:</color> {}",
                                      client.getValue("showAd").booleanValue() ? "True" : "False"));
        engine::Log::info(
            fmt::format("<color=Green>Ad Interval:</color> {}", client.getValue("adInterval").longValue()));
        engine::Log::info("All data was obtained from the remote config service");
    } catch (const std::exception& error) {
        engine::Log::error(std::string("Error in ShowData: ") + error.what());
    }
}

nlohmann::json RemoteConfigManager::inspect() const {
    // The two values come from this component's fields, but the status and reason are read from
    // the client at the moment of the call.
    const engine::FetchInfo info = engine::RemoteConfigClient::instance().info();
    return {{"showAd", showAd},
            {"adInterval", adInterval},
            {"lastFetchStatus", engine::lastFetchStatusName(info.lastFetchStatus)},
            {"lastFetchFailureReason", engine::fetchFailureReasonName(info.lastFetchFailureReason)}};
}
