#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps its files: the settings store in the data folder, the log file in the state
// folder. By default these are folders of the app's folder name in the XDG data and state folders
// (XDG_DATA_HOME, else ~/.local/share; XDG_STATE_HOME, else ~/.local/state); `useDataDir` puts
// both in one folder. The folders are created when asked for. Set up once at start-up, on the main thread.
class DataPaths {
public:
    // Keeps every file directly in `folder` (the --data-dir option); an empty path returns to the
    // XDG folders.
    static void useDataDir(const std::filesystem::path& folder);

    static std::filesystem::path dataFolder();
    static std::filesystem::path stateFolder();
    static std::filesystem::path settingsFile();
    static std::filesystem::path logFile();
};

} // namespace engine
