// The files the game writes in its data and state folders: each is opened only as a regular file
// of its own (a named pipe at its place makes no wait, a link is not followed out of the folder)
// and whatever else stands there is left as it is; caches are replaced whole.
#include "platform/files/RegularFile.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SettingsStore.h"
#include "tests/support/PipeWatch.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using engine::Log;

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isPipe(const std::filesystem::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Each case writes (or lists) a file of the game's at a place where a named pipe stands.
TEST(DataFolderFiles, ANamedPipeWhereTheGameWritesAFileMakesNoWaitAndStays) {
    struct Case {
        const char* what;
        const char* pipe;
        std::function<void(const std::filesystem::path& folder)> write;
        const char* logged; // an error line saying so; null when the failure is reported otherwise
    };
    const std::vector<Case> cases{
        {"the log", "bingo.log", [](const auto& folder) { Log::openFile(folder / "bingo.log"); },
         "Cannot open the log file"},
        {"the reminders' replacement file", "notifications.json.tmp",
         [](const auto& folder) {
             engine::NotificationService service;
             service.open(folder / "notifications.json");
             engine::NotificationChannel channel;
             channel.id = "reminders";
             channel.name = "Reminders";
             service.registerChannel(channel);
         },
         "Could not save the notifications"},
        {"the analytics queue listed by --events", "analytics.sqlite3",
         [](const auto& folder) {
             std::ostringstream out;
             std::ostringstream errors;
             EXPECT_EQ(engine::AnalyticsClient::printQueue(folder / "analytics.sqlite3", out, errors), 1);
             EXPECT_NE(errors.str().find("named pipe"), std::string::npos) << errors.str();
         },
         nullptr},
        {"a settings file's write-ahead log", "settings.sqlite3-wal",
         [](const auto& folder) {
             EXPECT_FALSE(engine::SettingsStore::instance().open(folder / "settings.sqlite3"));
         },
         "settings are kept in memory only"},
        {"a cache replaced whole", "remote-config.json",
         [](const auto& folder) {
             const std::string failure = engine::writeFileDurably(folder / "remote-config.json", "{}");
             EXPECT_NE(failure.find("named pipe"), std::string::npos) << failure;
         },
         nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        testsupport::ScratchFolder folder;
        const std::filesystem::path pipe = folder / test.pipe;
        ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
        Log::clearRecent();
        testsupport::expectNoWaitOnPipe(pipe, [&] { test.write(folder.path()); });
        if (test.logged) {
            EXPECT_TRUE(Log::contains(Log::Level::Error, test.logged));
        }
        EXPECT_TRUE(isPipe(pipe));
        engine::SettingsStore::instance().close();
    }
}

// A durable write replaces the file whole and leaves no temporary file; a folder or a link at the
// file's place is left as it is, and what a link points to is never written.
TEST(DataFolderFiles, AFileWrittenDurablyIsReplacedWholeAndNothingElseIsWritten) {
    testsupport::ScratchFolder folder;
    const std::filesystem::path cache = folder / "cache.json";
    ASSERT_EQ(engine::writeFileDurably(cache, "first"), "");
    ASSERT_EQ(engine::writeFileDurably(cache, "second, longer"), "");
    EXPECT_EQ(contents(cache), "second, longer");
    EXPECT_FALSE(std::filesystem::exists(folder / "cache.json.tmp"));

    std::filesystem::create_directory(folder / "folder.json");
    EXPECT_NE(engine::writeFileDurably(folder / "folder.json", "x"), "");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "folder.json"));

    testsupport::ScratchFolder outside;
    std::ofstream(outside / "target.json") << "outside";
    std::filesystem::create_symlink(outside / "target.json", folder / "link.json");
    EXPECT_NE(engine::writeFileDurably(folder / "link.json", "x"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.json"));
    // The temporary file's place taken by a link: refused too, never followed.
    std::filesystem::create_symlink(outside / "target.json", folder / "other.json.tmp");
    EXPECT_NE(engine::writeFileDurably(folder / "other.json", "x"), "");
    EXPECT_EQ(contents(outside / "target.json"), "outside");
}

} // namespace
