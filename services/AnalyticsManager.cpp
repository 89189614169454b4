/*
 * Connects the game core's event seam to the analytics client. The first manager to wake registers
 * itself and installs the seam; start then runs the client's dependency check, which switches
 * collection on. From there a core event goes through the seam to LogEvent and on to the client.
 */
#include "services/AnalyticsManager.h"

#include "core/GameServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"

#include <nlohmann/json.hpp>

engine::WeakRef<AnalyticsManager> AnalyticsManager::instance;

void AnalyticsManager::awake() {
    if (!instance) {
        instance = engine::ref(this);
        engine().keepAcrossScenes(object());
        // Captures nothing and looks the manager up at each call, so an event that arrives after
        // the manager has gone is dropped.
        GameServices::logEvent = [](std::string_view name) {
            if (AnalyticsManager* manager = instance.get())
                manager->LogEvent(name);
        };
    } else if (instance.get() != this) {
        object().destroy();
    }
}

void AnalyticsManager::start() {
    // The completion runs on the client's worker thread: it touches the client and the log only.
    engine::AnalyticsClient::instance().checkAndFixDependenciesAsync(
        [](const engine::AnalyticsDependencyResult& result) {
            if (result.outcome != engine::AnalyticsDependencyResult::Outcome::Completed) {
                engine::Log::error("Analytics initialisation failed: " + result.failure);
                return;
            }
            engine::AnalyticsClient& client = engine::AnalyticsClient::instance();
            client.setAnalyticsCollectionEnabled(true);
            client.logEvent(engine::AnalyticsClient::appOpenEvent);
            engine::Log::info("Analytics initialised");
        });
}

AnalyticsManager::~AnalyticsManager() {
    // A duplicate is destroyed too, and without this comparison it would cut off the seam that the
    // first manager still serves.
    if (instance.getUnchecked() == this)
        GameServices::logEvent = nullptr;
}

void AnalyticsManager::LogEvent(std::string_view eventName) {
    engine::AnalyticsClient::instance().logEvent(eventName);
}

nlohmann::json AnalyticsManager::inspect() const {
    return engine::AnalyticsClient::instance().describe();
}
