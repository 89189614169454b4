/*
 * Wipes the player's files from the data folder in a way that survives being cut short. A marker
 * file goes down first, the stores let go of their files, the known names are removed, the stores
 * are opened again and the marker goes last. A start that still finds the marker repeats the
 * removal through the same helper. The two paths differ in the analytics queue, whose file stays
 * while its connection is open and goes when the erase is finished at start.
 */
#include "saving/PlayerDataEraser.h"

#include "platform/files/RegularFile.h"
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

// A file of the data folder that belongs to `known`: the file itself, its SQLite journal files, a
// replacement being written (".tmp", ".partial"), or a damaged copy moved aside
// ("<name>.corrupt-<time>").
bool belongsTo(const std::string& name, const std::string& known) {
    // With "remote-config.json" known, "remote-config.json.tmp" belongs to it but
    // "remote-config.json.bak" does not, so an unlisted suffix leaves a file in place.
    return name == known || name == known + "-wal" || name == known + "-shm" || name == known + "-journal" ||
           name == known + ".tmp" || name == known + ".partial" || name.starts_with(known + ".corrupt-");
}

// Whether the analytics queue's own file goes: an open queue is emptied in place instead.
enum class QueueFile { Kept, Removed };

// Removes the data folder's files of player data (links and all, never what they point to) and
// synchronises the folder; returns the files removed.
std::vector<std::filesystem::path> removeKnownFiles(const std::filesystem::path& folder, QueueFile queue) {
    const std::string analyticsQueue = engine::AnalyticsClient::defaultQueueFile().filename().string();
    std::vector<std::filesystem::path> removed;
    // Passing the error code makes a folder that cannot be opened an empty range instead of an
    // exception, so the loop is skipped.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& known : PlayerDataEraser::knownFiles()) {
            // For a kept queue this spares its journal and temporary files along with the main
            // one, as the open connection may be using them; its copies moved aside are still
            // removed.
            if (!belongsTo(name, known) || (queue == QueueFile::Kept && known == analyticsQueue &&
                                            !name.starts_with(known + ".corrupt-")))
                continue;
            std::error_code failed;
            // A file that has already gone gives false with no error, so it is neither listed nor
            // logged. A real failure is logged and the loop goes on with the other files.
            if (std::filesystem::remove(entry.path(), failed))
                removed.push_back(entry.path());
            else if (failed)
                engine::Log::error(
                    fmt::format("Could not delete '{}': {}", entry.path().string(), failed.message()));
            break;
        }
    }
    // The removals must reach the disk before the marker's does, or a power cut could bring files
    // back with no marker left to finish the job.
    if (const std::string failure = engine::syncFolder(folder); !failure.empty())
        engine::Log::warning(failure);
    return removed;
}

// The erase is complete: its marker goes, durably.
void removeMarker(const std::filesystem::path& marker) {
    std::error_code failed;
    std::filesystem::remove(marker, failed);
    if (failed)
        engine::Log::error(fmt::format("Could not remove '{}': {}", marker.string(), failed.message()));
    else if (const std::string failure = engine::syncFolder(marker.parent_path()); !failure.empty())
        engine::Log::warning(failure);
}

} // namespace

const std::vector<std::string>& PlayerDataEraser::knownFiles() {
    // Bare names without folders, because they are compared with the file names of the directory
    // entries.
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
    const std::filesystem::path folder = engine::DataPaths::dataFolder();
    const std::filesystem::path marker = folder / markerName;
    // A marker that cannot be written does not stop the erase; it merely could not be resumed
    // after an interruption.
    if (const std::string failure = engine::writeFileDurably(marker, "erasing\n"); !failure.empty())
        engine::Log::error("Could not mark the erase of the player's data as begun: " + failure);
    auto& settings = engine::SettingsStore::instance();
    auto& notifications = engine::NotificationService::instance();
    settings.close();
    notifications.close();
    auto& savedGame = SavedGameStore::instance();
    // Read before close(), which clears the store's path.
    const std::filesystem::path savedGameFile = savedGame.file();
    savedGame.close();
    auto& records = RecordStore::instance();
    records.close();
    // The analytics queue stays open on its worker's connection: it is emptied in place.
    engine::AnalyticsClient::instance().discardQueued();
    const std::vector<std::filesystem::path> removed = removeKnownFiles(folder, QueueFile::Kept);
    settings.open(engine::DataPaths::settingsFile());
    notifications.open(engine::NotificationService::defaultFile());
    records.open(RecordStore::DefaultFile());
    // An empty path means the store had no file to go back to, so it stays closed.
    if (!savedGameFile.empty())
        savedGame.open(savedGameFile);
    removeMarker(marker);
    engine::Log::info(fmt::format("Deleted the player's data: {} files", removed.size()));
    return removed;
}

bool PlayerDataEraser::finishInterruptedErase() {
    const std::filesystem::path folder = engine::DataPaths::dataFolder();
    const std::filesystem::path marker = folder / markerName;
    std::error_code unknown;
    // symlink_status looks at the marker itself, so even a link that points nowhere counts as one.
    if (!std::filesystem::exists(std::filesystem::symlink_status(marker, unknown)))
        return false;
    // This runs before any store opens, so no connection holds the queue's file and it can go too.
    const std::vector<std::filesystem::path> removed = removeKnownFiles(folder, QueueFile::Removed);
    removeMarker(marker);
    engine::Log::info(fmt::format("Finished deleting the player's data, which was interrupted: {} more files",
                                  removed.size()));
    return true;
}
