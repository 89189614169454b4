#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <nlohmann/json_fwd.hpp>
#include <string_view>

// Starts the analytics client when the app starts and gives the rest of the game one call,
// `LogEvent`, that records a named event. One instance lives for the whole run on an object kept
// across scene loads; a second one, created when a screen that holds one is loaded again,
// destroys its own object at once and never starts.
//
// While it is the registered instance it also serves the game core's `GameServices::logEvent`
// seam, so the core's events reach the analytics client.
class AnalyticsManager : public engine::Component {
public:
    static engine::WeakRef<AnalyticsManager> instance;

    // The registered instance stops serving the seam when it goes, also when its engine is torn
    // down without running onDestroy.
    ~AnalyticsManager() override;

    // Hands `eventName` to the analytics client's log-event call, with no parameters.
    void LogEvent(std::string_view eventName);

    // The analytics queue: its count and the last events logged in this run.
    nlohmann::json inspect() const override;

protected:
    // Registers the first instance and keeps its object across scene loads; destroys the object of
    // any later one.
    void awake() override;
    // Runs the client's dependency check. Its completion, on the client's worker thread, enables
    // collection and logs the app-open event, or logs the failure.
    void start() override;
};
