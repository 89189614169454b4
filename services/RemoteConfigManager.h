#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/services/RemoteConfigClient.h"

#include <cstdint>
#include <nlohmann/json.hpp>

// Fetches the two remote values when the app starts, activates them and holds them: `showAd`, a
// switch for adverts, and `adInterval`, an interval between adverts (its unit is the service's).
// It lives on the start-up object kept for the whole run. Start-up: the dependency check, whose
// completion runs on the client's worker thread and there starts the fetch; the fetch and
// activation completions run on the main thread, so `showAd` and `adInterval` change only there.
// One fetch each time the component is created: no refresh, no retry.
class RemoteConfigManager : public engine::Component {
public:
    // Written by the dependency check's completion (on the client's worker thread).
    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
    // The value of "showAd" after the last successful activation.
    bool showAd = false;
    // The value of "adInterval" after the last successful activation.
    std::int64_t adInterval = 0;

    inline static engine::WeakRef<RemoteConfigManager> instance;

    // Waits for the dependency check and cancels a running fetch, whose completions must not reach
    // this component, nor an engine being torn down, any more. In the destructor rather than in
    // onDestroy, which the engine's own teardown does not run.
    ~RemoteConfigManager() override;

    // Asks the client for a fetch that never uses its cache, and continues on the main thread with
    // `FetchComplete`.
    void FetchDataAsync();
    // Reads and logs the two keys; a value that cannot be read ends it with an error line, keeping
    // what was stored before.
    void ShowData();

    // showAd, adInterval and the client's last fetch status and failure reason.
    nlohmann::json inspect() const override;

protected:
    // Registers the instance and starts the dependency check.
    void awake() override;

private:
    void InitializeRemoteConfig();
    void FetchComplete(engine::FetchOutcome fetchTask);

    // The dependency check was started: the client may still call back into this component.
    bool started_ = false;
};
