#pragma once

#include "platform/ads/AdProvider.h"

#include <functional>
#include <memory>

namespace engine {

// The entry point of the advertising interface: the installed provider, initialisation and the
// app-state notifications. Main thread only.
class Advertising {
public:
    using AppStateHandler = std::function<void(AppState)>;

    // Installs the provider every later call goes to (tests install a fresh one each).
    static void useProvider(std::shared_ptr<AdProvider> provider);
    static bool hasProvider();
    // The installed provider; the house provider with its default settings when none was installed.
    static AdProvider& provider();

    // Starts the provider; `done` runs on the main thread once adverts can be loaded.
    static void initialize(std::function<void(const InitializationStatus&)> done);

    // Adds a handler of app-state changes; the id removes it again.
    static int subscribeAppStateChanges(AppStateHandler handler);
    static void unsubscribeAppStateChanges(int id);
    // Called by providers: every handler hears `state`, on the main thread at the end of the frame.
    static void notifyAppState(AppState state);

    // Runs `action` on the main thread at the end of the current frame (or of the next one when
    // no frame runs): how providers deliver completions and events.
    static void deliver(std::function<void()> action);
};

} // namespace engine
