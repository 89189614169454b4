/*
 * Keeps a second connection to an existing database file and a thread that sleeps for a period,
 * runs one passive checkpoint and repeats until it is told to stop. From the thread's start to its
 * join, nothing else uses that connection.
 */
#include "server/storage/SqliteCheckpointer.h"

#include "server/storage/StorageError.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace server {

SqliteCheckpointer::SqliteCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds period)
    : period_(period) {
    sqlite3* opened = nullptr;
    const int code =
        sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection_.reset(opened);
    if (code != SQLITE_OK)
        throw StorageError(fmt::format("cannot open {} to checkpoint it: {}", file.string(),
                                       opened ? sqlite3_errmsg(opened) : sqlite3_errstr(code)));
    // A checkpoint syncs the log before it copies and the main file after, as the requests' commits
    // are synced.
    sqlite3_exec(opened, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // Started last, because run uses the connection and the period at once.
    thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    thread_.request_stop();
    thread_.join();
}

void SqliteCheckpointer::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        // The predicate is always false, so only the period or a stop request ends the wait. After
        // a stop request, one more checkpoint runs before the loop ends.
        wake_.wait_for(lock, stop, period_, [] { return false; });
        checkpoint();
    }
}

void SqliteCheckpointer::checkpoint() {
    int logFrames = 0;
    int copiedFrames = 0;
    const int code = sqlite3_wal_checkpoint_v2(connection_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                               &logFrames, &copiedFrames);
    // Busy is no failure here: the next round tries again.
    if (code != SQLITE_OK && code != SQLITE_BUSY)
        spdlog::warn("checkpoint of the database log failed: {}", sqlite3_errmsg(connection_.get()));
}

} // namespace server
