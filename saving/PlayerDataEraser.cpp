/*
 * Deletes the player's files in three steps: it closes the stores, removes the matching files from
 * the data folder, then opens the stores again. Removal must lie between the other two, since an
 * open store still holds its file and opening one can create it anew. The analytics queue is the
 * exception: it is emptied through its own client and its live files stay. A file that cannot be
 * deleted is logged and the rest are still tried.
 */
#include "saving/PlayerDataEraser.h"

#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/DataPaths.h"
#include "records/RecordStore.h"
#include "saving/SavedGameStore.h"

#include <fmt/format.h>
#include <system_error>

namespace {

// A file of the data folder that belongs to `known`: the file itself, its SQLite journal files, or
// a damaged copy moved aside ("<name>.corrupt-<time>").
bool belongsTo(const std::string& name, const std::string& known) {
    // For "records.sqlite3" this accepts "records.sqlite3-wal" and "records.sqlite3.corrupt-" with
    // any ending, but not "records.sqlite3.bak".
    return name == known || name == known + "-wal" || name == known + "-shm" || name == known + "-journal" ||
           name.starts_with(known + ".corrupt-");
}

} // namespace

const std::vector<std::string>& PlayerDataEraser::knownFiles() {
    static const std::vector<std::string> files{
        engine::DataPaths::settingsFile().filename().string(),
        RecordStore::DefaultFile().filename().string(),
        SavedGameStore::fileName,
        engine::AnalyticsClient::defaultQueueFile().filename().string(),
        "remote-config.json",
        engine::NotificationService::defaultFile().filename().string(),
    };
    return files;
}

std::vector<std::filesystem::path> PlayerDataEraser::eraseAll() {
    auto& settings = engine::SettingsStore::instance();
    auto& notifications = engine::NotificationService::instance();
    settings.close();
    notifications.close();
    auto& savedGame = SavedGameStore::instance();
    // The path has to be read before close(), which clears it; it is needed to open the same file
    // again at the end.
    const std::filesystem::path savedGameFile = savedGame.file();
    savedGame.close();
    auto& records = RecordStore::instance();
    records.close();
    // The analytics queue stays open on its worker's connection: it is emptied in place.
    engine::AnalyticsClient::instance().discardQueued();
    const std::string analyticsQueue = engine::AnalyticsClient::defaultQueueFile().filename().string();

    std::vector<std::filesystem::path> removed;
    const std::filesystem::path folder = engine::DataPaths::dataFolder();
    std::error_code error;
    // With the error code overload a folder that cannot be read gives an empty loop instead of an
    // exception, so the stores are still opened again below.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& known : knownFiles()) {
            // For the analytics queue only copies moved aside go on to removal; its database and
            // journal files are in use.
            if (!belongsTo(name, known) ||
                (known == analyticsQueue && !name.starts_with(known + ".corrupt-")))
                continue;
            std::error_code failed;
            // remove() also returns false without an error when the file is already gone, which is
            // neither counted nor logged.
            if (std::filesystem::remove(entry.path(), failed))
                removed.push_back(entry.path());
            else if (failed)
                engine::Log::error(
                    fmt::format("Could not delete '{}': {}", entry.path().string(), failed.message()));
            break;
        }
    }
    settings.open(engine::DataPaths::settingsFile());
    notifications.open(engine::NotificationService::defaultFile());
    records.open(RecordStore::DefaultFile());
    // A saved game store that had no file before the erasure is left closed.
    if (!savedGameFile.empty())
        savedGame.open(savedGameFile);
    engine::Log::info(fmt::format("Deleted the player's data: {} files", removed.size()));
    return removed;
}
