/*
 * Resolves each path anew on every call, so a change of override or environment shows in the next
 * one. The folder getters use the override if one is set, else an XDG base folder plus the app's
 * folder name, and pass the result through created. The file getters build on them, so asking for
 * a file's path also creates its folder, but not the file.
 */
#include "platform/system/DataPaths.h"

#include "platform/log/Log.h"
#include "platform/system/AppIdentity.h"

#include <cstdlib>
#include <fmt/format.h>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

// An empty path means that no override is set.
std::filesystem::path& dataDirOverride() {
    static std::filesystem::path folder;
    return folder;
}

// Tries HOME, then the user's passwd entry, then the temporary folder; an empty HOME counts as
// unset.
std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

// The XDG base folder named by `variable`, or `fallback` under the home folder. A relative value
// is ignored, as the XDG rules ask.
std::filesystem::path xdgFolder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value) {
        std::filesystem::path folder(value);
        if (folder.is_absolute()) {
            return folder;
        }
    }
    return homeFolder() / fallback;
}

std::filesystem::path created(std::filesystem::path folder) {
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // A folder that already exists is no error. After a real failure the path is still returned,
    // so callers learn of it only when they use the folder.
    if (failure) {
        Log::error(fmt::format("Cannot create the folder '{}': {}", folder.string(), failure.message()));
    }
    return folder;
}

} // namespace

void DataPaths::useDataDir(const std::filesystem::path& folder) {
    dataDirOverride() = folder;
}

std::filesystem::path DataPaths::dataFolder() {
    if (!dataDirOverride().empty()) {
        return created(dataDirOverride());
    }
    return created(xdgFolder("XDG_DATA_HOME", ".local/share") / AppIdentity::current().folderName);
}

std::filesystem::path DataPaths::stateFolder() {
    if (!dataDirOverride().empty()) {
        return created(dataDirOverride());
    }
    return created(xdgFolder("XDG_STATE_HOME", ".local/state") / AppIdentity::current().folderName);
}

std::filesystem::path DataPaths::settingsFile() {
    return dataFolder() / "settings.sqlite3";
}

std::filesystem::path DataPaths::logFile() {
    return stateFolder() / (AppIdentity::current().folderName + ".log");
}

} // namespace engine
