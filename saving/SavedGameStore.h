#pragma once

#include "core/GameSnapshot.h"
#include "platform/store/Sqlite.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

// The game in play, kept in its own SQLite file ("saved-game.sqlite3" in the data folder) so that a
// game the system kills in the background can be resumed on the next launch. One row holds the
// latest snapshot as JSON and the time it was saved; each save replaces it in one committed
// transaction (WAL journal synchronised at every commit, checkpointed every 16 pages so that no
// save waits for a long checkpoint and the log stays small), so a process killed or a machine
// losing power at any moment leaves the previous snapshot or the new one. A file that is not a
// usable database, or holds another program's tables, is moved aside with an error line and
// replaced. Saves and discards are committed on the write queue's thread, in order, so that the
// frame never waits for the disk (see engine::WriteQueue); loading, opening and closing wait for
// the saves queued before them. Called from the main thread only.
class SavedGameStore {
public:
    static constexpr const char* fileName = "saved-game.sqlite3";
    // A saved game older than this is not offered.
    static constexpr std::chrono::hours longestAge{24};
    // A saved game dated further ahead of the clock than this was not saved by this clock.
    static constexpr std::chrono::hours furthestAhead{1};

    // The write queue is made first, so that it goes after the store at exit: the store's last
    // saves then run while it is still there.
    SavedGameStore();
    ~SavedGameStore();
    SavedGameStore(const SavedGameStore&) = delete;
    SavedGameStore& operator=(const SavedGameStore&) = delete;

    static SavedGameStore& instance();
    // "saved-game.sqlite3" in the data folder.
    static std::filesystem::path defaultFile();

    // Uses `file` from now on (opened when first needed). Until a file is named, and after
    // `close`, nothing is saved and no saved game is found.
    void open(const std::filesystem::path& file);
    const std::filesystem::path& file() const { return file_; }

    void save(const GameSnapshot& snapshot);
    // Returns once every save and discard queued so far is committed (the app is leaving the
    // foreground and may be killed there).
    void waitForSaves();
    // The saved game, when there is one saved within `longestAge` of `now`. An older one is
    // discarded; one that cannot be read, is dated ahead of `now` or is not a state play can
    // reach (SavedGameCheck) is discarded with an error line.
    std::optional<GameSnapshot>
    load(std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    // Forgets the saved game (a finished, discarded or replaced game), queued after the saves.
    void discard();
    // Lets go of the file.
    void close();

    // Saves committed in this run and the time the latest and the longest took on the write
    // queue's thread, for `inspect`.
    int saves() const {
        std::lock_guard lock(figuresMutex_);
        return saves_;
    }
    double lastSaveMilliseconds() const {
        std::lock_guard lock(figuresMutex_);
        return lastSaveMs_;
    }
    double longestSaveMilliseconds() const {
        std::lock_guard lock(figuresMutex_);
        return longestSaveMs_;
    }

private:
    // The connection to the named file, opened (and repaired) when needed; none when no file is
    // named or it cannot be opened at all.
    sqlite3* connection();
    bool execute(const char* sql);
    // On the write queue's thread: replaces the saved row, or empties the table.
    void write(const std::string& state, std::int64_t savedAt);
    void forget();

    engine::SqliteConnection connection_;
    // The save, prepared once per connection and finalised before it closes.
    engine::SqliteStatement saveStatement_;
    std::filesystem::path file_;
    mutable std::mutex figuresMutex_;
    int saves_ = 0;
    double lastSaveMs_ = 0;
    double longestSaveMs_ = 0;
};
