#pragma once

#include <string>

namespace engine {

// Who the app is, as far as the platform needs to know: handed in by the app before anything else
// starts (the platform itself names no product).
struct AppIdentity {
    std::string displayName = "App";        // the window title, the sender of desktop notifications
    std::string folderName = "app";         // the data and state folders' name; the log file's stem
    std::string environmentPrefix = "APP_"; // prefix of the deployment's environment variables
    std::string version = "0";

    // The environment variable `<prefix><name>`, e.g. "APP_ANALYTICS_URL".
    std::string environmentVariable(const std::string& name) const { return environmentPrefix + name; }

    static void set(AppIdentity identity);
    static const AppIdentity& current();
};

} // namespace engine
