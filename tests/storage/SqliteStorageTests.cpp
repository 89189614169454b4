// The server's SQLite file: the request connections never checkpoint, so the log (WAL) reaches
// the main file only through the storage's own checkpointer, while the server runs.
#include "server/storage/SqliteStorage.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

using testsupport::ScratchFolder;

TEST(SqliteStorageTest, TheLogIsCopiedIntoTheMainFileWhileTheServerRunsAndStaysBounded) {
    ScratchFolder folder;
    const std::filesystem::path file = folder / "server.sqlite3";
    const std::filesystem::path log = folder / "server.sqlite3-wal";
    server::SqliteStorage storage(file, 2);
    const std::vector<server::AnalyticsEvent> events(500,
                                                     {std::string(200, 'e'), "2027-01-04T09:00:00Z", "run"});
    // Each round logs about 30 pages (120 KB) more; without checkpoints the log would pass 3 MB.
    std::uintmax_t largestLog = 0;
    for (int round = 0; round < 25; ++round) {
        storage.storeEvents(events, round);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        largestLog = std::max(largestLog, std::filesystem::file_size(log));
    }
    EXPECT_LT(largestLog, 1'500'000u);
    // Every page of the events in the main file, with the storage still open.
    for (int wait = 0; wait < 50 && std::filesystem::file_size(file) < 2'500'000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(std::filesystem::file_size(file), 2'500'000u);
    EXPECT_EQ(storage.eventCount(), 25 * 500);
}

} // namespace
