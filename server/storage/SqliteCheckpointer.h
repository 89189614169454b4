#pragma once

#include "platform/store/Sqlite.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace server {

// Copies the server's SQLite log (WAL) into its main file on a thread of its own, every `period`,
// with a connection of its own. The request connections never checkpoint (their automatic
// checkpoint is off): a checkpoint writes and syncs up to a thousand pages, and the commit that
// ran it would hold every other writer behind it. A passive checkpoint never waits for writers or
// readers; what it could not copy waits for the next one.
class SqliteCheckpointer {
public:
    SqliteCheckpointer(const std::filesystem::path& file, std::chrono::milliseconds period);
    // Stops the thread after one last checkpoint.
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

private:
    void run(std::stop_token stop);
    void checkpoint();

    engine::SqliteConnection connection_;
    std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

} // namespace server
