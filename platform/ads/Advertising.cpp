/*
 * Holds the installed provider and the app-state subscribers in function-local statics, and
 * forwards advert requests to that provider. A house provider is created the first time one is
 * needed and none is installed, so another provider has to be installed before the first request
 * to receive it. App-state notices and provider events pass through the running engine's
 * main-thread queue.
 */
#include "platform/ads/Advertising.h"

#include "platform/ads/HouseAdProvider.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

namespace {

std::shared_ptr<AdProvider>& installed() {
    static std::shared_ptr<AdProvider> provider;
    return provider;
}

struct Subscription {
    int id;
    Advertising::AppStateHandler handler;
};

std::vector<Subscription>& subscriptions() {
    static std::vector<Subscription> list;
    return list;
}

// Ids count up from 1 and are not reused, so a stale id cannot remove a later subscription.
int nextSubscriptionId = 1;

} // namespace

void Advertising::useProvider(std::shared_ptr<AdProvider> provider) {
    installed() = std::move(provider);
}

bool Advertising::hasProvider() {
    return installed() != nullptr;
}

AdProvider& Advertising::provider() {
    if (!installed())
        installed() = std::make_shared<HouseAdProvider>();
    return *installed();
}

void Advertising::initialize(std::function<void(const InitializationStatus&)> done) {
    provider().initialize(std::move(done));
}

int Advertising::subscribeAppStateChanges(AppStateHandler handler) {
    const int id = nextSubscriptionId++;
    subscriptions().push_back({id, std::move(handler)});
    return id;
}

void Advertising::unsubscribeAppStateChanges(int id) {
    std::erase_if(subscriptions(), [id](const Subscription& subscription) { return subscription.id == id; });
}

void Advertising::notifyAppState(AppState state) {
    // The copy is taken when the action runs: handlers added before then hear the state, ones
    // added during the walk do not.
    deliver([state] {
        // A handler may subscribe or unsubscribe: walk a copy, and skip the ones removed meanwhile.
        const std::vector<Subscription> current = subscriptions();
        for (const auto& subscription : current) {
            const bool stillSubscribed =
                std::any_of(subscriptions().begin(), subscriptions().end(),
                            [&](const Subscription& live) { return live.id == subscription.id; });
            if (stillSubscribed && subscription.handler)
                subscription.handler(state);
        }
    });
}

void Advertising::deliver(std::function<void()> action) {
    // Without an engine there is no queue to post to, so the action is discarded and a completion
    // inside it does not run.
    if (!Engine::exists()) {
        Log::warning("An advert event was dropped: no engine is running");
        return;
    }
    Engine::current().postToMainThread(std::move(action));
}

} // namespace engine
