/*
 * Checks how a settings store backed by an SQLite file behaves through reopening, process death,
 * damage and files it cannot write. Tests typically write through one store, end it by close,
 * scope exit or SIGKILL, then open the same path again and compare what the getters return. The
 * kill tests do the writing in a forked child, so that the parent lives on to read the file. Two
 * parameterised suites and several in-test tables pair a function that prepares a path with the
 * outcome expected from opening it. Many checks also read the process-wide log, so it is cleared
 * just before the step whose messages matter.
 */
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SqliteFile.h"
#include "tests/support/RestrictedSqliteVfs.h"
#include "tests/support/ScratchFolder.h"

#include <climits>
#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using engine::Log;
using engine::SettingsStore;

// Reads in binary mode so that contents can be compared byte for byte. A file that cannot be
// opened gives an empty string, not an error, and a symlink is read through to its target.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream is destroyed at the end of the statement,
// so the bytes are written out and the file closed before the caller opens it.
void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Opens the file, creating it if absent, and runs the statements on a plain connection, with no
// settings store involved. A failed ASSERT leaves only this function, and the calling test carries
// on with the failure recorded.
void runSql(const std::filesystem::path& file, const char* sql) {
    sqlite3* connection = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &connection), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(connection, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(connection);
    sqlite3_close(connection);
}

// Only lines at Error level count, so a test that uses this still passes when warnings were
// logged.
bool loggedError() {
    for (const Log::Line& line : Log::recentLines()) {
        if (line.level == Log::Level::Error) {
            return true;
        }
    }
    return false;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and a
// settings path inside it.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The log outlives a single test, so lines left by an earlier one could otherwise satisfy or
    // break a check here.
    void SetUp() override { Log::clearRecent(); }

    testsupport::ScratchFolder folder;
    // Must stay declared after the folder: members are initialised in declaration order and this
    // path is built from it.
    std::filesystem::path file = folder / "settings.sqlite3";
};

TEST_F(SettingsStoreTest, SettingsSurviveCloseAndReopen) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(file));
        store.setInt("coins", 250);
        // The lowest int catches a value that loses its sign or range on the way to the file and
        // back.
        store.setInt("lowest", INT_MIN);
        store.setInt("level", 1);
        // The second write to the key must win, both in the open store and in the row that is read
        // back later.
        store.setInt("level", 2);
        store.setString("name", "Ana");
        store.setString("empty", "");
        store.setString("gone", "soon");
        store.deleteKey("gone");
        store.close();
        EXPECT_FALSE(store.hasKey("coins")) << "a closed store starts over empty";
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.getInt("coins"), 250);
    EXPECT_EQ(reopened.getInt("lowest"), INT_MIN);
    EXPECT_EQ(reopened.getInt("level"), 2);
    EXPECT_EQ(reopened.getString("name"), "Ana");
    EXPECT_TRUE(reopened.hasKey("empty"));
    // An empty string is a stored value, not an absent one. If the two were confused, the fallback
    // would come back here.
    EXPECT_EQ(reopened.getString("empty", "fallback"), "");
    EXPECT_FALSE(reopened.hasKey("gone"));
    EXPECT_FALSE(loggedError());
}

TEST_F(SettingsStoreTest, AbsentKeysReadAsTheirDefaults) {
    SettingsStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_FALSE(store.hasKey("missing"));
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getInt("missing", 7), 7);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getString("missing", "default"), "default");
}

TEST_F(SettingsStoreTest, KeysAreTypedByTheirLastWrite) {
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(file));
        store.setInt("number", 5);
        store.setString("text", "12");
        // The same key is written as an int and then as a string. Afterwards only the string may
        // be seen: the int getter must return its default, not the old 1.
        store.setInt("changed", 1);
        store.setString("changed", "now text");
        EXPECT_EQ(store.getString("number", "fallback"), "fallback");
        // The text "12" is not converted to a number: a getter of the other type treats the key as
        // absent and returns the caller's default.
        EXPECT_EQ(store.getInt("text", -1), -1);
        EXPECT_TRUE(store.hasKey("number"));
    }
    // The same reads are repeated from the file, because the type of each value has to be saved
    // along with it.
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.getInt("number"), 5);
    EXPECT_EQ(reopened.getString("number", "fallback"), "fallback");
    EXPECT_EQ(reopened.getInt("text", -1), -1);
    EXPECT_EQ(reopened.getString("changed"), "now text");
    EXPECT_EQ(reopened.getInt("changed", -1), -1);
}

// A reader keeps what it derived from the settings while the revision stays: it must move on every
// change a getter can see, on a file or in memory, and only then.
TEST_F(SettingsStoreTest, TheRevisionMovesOnEveryChangeAReaderCanSee) {
    SettingsStore store;
    store.setInt("before open", 1);
    // The entries run in order on one store, and each relies on the state left by those before it.
    // "The same int" changes nothing only because "another int" has just stored 2. Storing the
    // string "2" over the int 2 does count, since the int getter stops seeing the key.
    const struct {
        const char* change;
        std::function<void()> make;
        bool moves;
    } changes[] = {
        {"open", [&] { ASSERT_TRUE(store.open(file)); }, true},
        {"a new int", [&] { store.setInt("level", 1); }, true},
        {"another int", [&] { store.setInt("level", 2); }, true},
        {"the same int", [&] { store.setInt("level", 2); }, false},
        {"a new string", [&] { store.setString("name", "Ana"); }, true},
        {"the same string", [&] { store.setString("name", "Ana"); }, false},
        {"an int as a string", [&] { store.setString("level", "2"); }, true},
        {"a deleted key", [&] { store.deleteKey("name"); }, true},
        {"an absent key deleted", [&] { store.deleteKey("name"); }, false},
        {"writes in a transaction", [&] { store.transaction([&] { store.setInt("coins", 5); }); }, true},
        {"a flush", [&] { store.flush(); }, false},
        {"close", [&] { store.close(); }, true},
        {"a write in memory", [&] { store.setInt("coins", 6); }, true},
        {"open again", [&] { ASSERT_TRUE(store.open(file)); }, true},
    };
    for (const auto& entry : changes) {
        SCOPED_TRACE(entry.change);
        // Taken afresh for each entry, so only that entry's effect is measured. A change must
        // raise the number but need not raise it by exactly one.
        const std::uint64_t before = store.revision();
        entry.make();
        if (entry.moves)
            EXPECT_GT(store.revision(), before);
        else
            EXPECT_EQ(store.revision(), before);
    }
}

TEST_F(SettingsStoreTest, BeforeOpenSettingsStayInMemoryWithOneWarning) {
    SettingsStore store;
    // Three changes are made with no file open, two sets and a delete, yet the count below must
    // come to one warning.
    store.setInt("coins", 3);
    store.setString("name", "Bo");
    store.deleteKey("name");
    EXPECT_EQ(store.getInt("coins"), 3);
    EXPECT_FALSE(store.hasKey("name"));
    int warnings = 0;
    for (const Log::Line& line : Log::takeNewLines()) {
        // The condition adds 1 for a warning that contains "not open" and 0 for any other line.
        warnings += line.level == Log::Level::Warning && line.text.find("not open") != std::string::npos;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(SettingsStoreTest, WriteSurvivesTheProcessBeingKilledOnceTheQueueRanIt) {
    // The store has to die with its process, so it lives in a child. The path is fixed before the
    // fork, which lets the parent open the same file afterwards.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsStore store;
        if (!store.open(file)) {
            // _exit skips exit handlers and destructors, so the child does not tear down the test
            // state it copied from the parent. An exit code also makes the parent's check for
            // death by signal fail, and the printed status shows which exit was taken.
            _exit(2);
        }
        store.setString("name", "Cy");
        store.setInt("coins", 4242);
        // Setters only queue their writes. Once this returns they have run, and from here on a
        // kill must not lose them.
        store.waitForWrites();
        // SIGKILL cannot be caught, so neither the store's destructor nor a close gets to tidy the
        // file.
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // SQLite removes the write-ahead log when the last connection closes normally. Finding it here
    // shows that the reopen below really has to recover from an unclean end.
    ASSERT_TRUE(std::filesystem::exists(folder / "settings.sqlite3-wal"))
        << "the child never closed the file";

    SettingsStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getInt("coins"), 4242);
    EXPECT_EQ(store.getString("name"), "Cy");
}

TEST_F(SettingsStoreTest, ATransactionSurvivesAKillWhollyOrNotAtAll) {
    struct Case {
        const char* name;
        bool killedInside;
    };
    for (const Case& c : {Case{"killed between its writes", true}, Case{"killed after it", false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, so what the first one saved cannot show up in the second.
        const std::filesystem::path caseFile = folder / (std::string(c.name) + ".sqlite3");
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            SettingsStore store;
            if (!store.open(caseFile)) {
                _exit(2);
            }
            store.setInt("before", 1);
            // Waiting here makes this write certain to be on file, so it must be found in both
            // cases, whatever happens to the transaction.
            store.waitForWrites();
            store.transaction([&] {
                store.setString("date", "2027-03-01");
                // A nested transaction must not commit by itself. If it did, "count" would survive
                // the kill that comes before the outer one ends.
                store.transaction([&] { store.setInt("count", 2); });
                if (c.killedInside) {
                    kill(getpid(), SIGKILL);
                }
            });
            store.waitForWrites();
            kill(getpid(), SIGKILL);
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        SettingsStore store;
        ASSERT_TRUE(store.open(caseFile));
        EXPECT_EQ(store.getInt("before"), 1);
        // Both keys are expected to share one fate: absent when the kill came inside the
        // transaction, present when it came after the wait.
        EXPECT_EQ(store.hasKey("date"), !c.killedInside);
        EXPECT_EQ(store.hasKey("count"), !c.killedInside);
    }
}

// A process killed with writes still queued keeps a prefix of them: every write before the last one
// that ran, in the order they were made, and each transaction whole or not at all.
TEST_F(SettingsStoreTest, AKillWithWritesQueuedKeepsTheEarlierOnesInOrderAndWhole) {
    // Large enough that the kill, sent without waiting for the queue, should land while writes are
    // still pending.
    constexpr int writes = 3000;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        SettingsStore store;
        if (!store.open(file))
            _exit(2);
        for (int i = 0; i < writes; ++i) {
            // Every tenth step, 0, 10 and so on up to 2990, stores two keys in one transaction,
            // such as "k10" and "pair of k10". Half of a pair on file would show a torn
            // transaction.
            if (i % 10 == 0)
                store.transaction([&] {
                    store.setInt("k" + std::to_string(i), i);
                    store.setString("pair of k" + std::to_string(i), "both");
                });
            else
                store.setInt("k" + std::to_string(i), i);
        }
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    SettingsStore store;
    ASSERT_TRUE(store.open(file));
    // Counts the unbroken run of keys from k0. If k0 to k1233 are on file and k1234 is not, this
    // ends at 1234.
    int kept = 0;
    while (kept < writes && store.hasKey("k" + std::to_string(kept)))
        ++kept;
    EXPECT_LT(kept, writes) << "the kill came after every write ran: the case shows nothing";
    // Goes over the full range again, so that a key found beyond the first gap fails as well: that
    // would be a later write kept while an earlier one was lost. The default -1 cannot be mistaken
    // for a stored value, since those start at 0.
    for (int i = 0; i < writes; ++i) {
        SCOPED_TRACE("write " + std::to_string(i) + ", " + std::to_string(kept) + " kept");
        EXPECT_EQ(store.getInt("k" + std::to_string(i), -1), i < kept ? i : -1);
        if (i % 10 == 0) {
            // The partner key must be there exactly when its transaction falls within the kept
            // run. An absent one reads as an empty string.
            EXPECT_EQ(store.getString("pair of k" + std::to_string(i)), i < kept ? "both" : "");
        }
    }
}

TEST_F(SettingsStoreTest, FlushLeavesEverythingInTheMainFile) {
    SettingsStore store;
    ASSERT_TRUE(store.open(file));
    store.setInt("coins", 99);
    store.flush();
    // The copy may be made only after the queued work has run. The store stays open meanwhile, so
    // it is the flush and not a close that must have moved the data into the main file.
    store.waitForWrites();
    // A copy of the main file alone, without its write-ahead log, must already hold the write.
    const std::filesystem::path copy = folder / "copy.sqlite3";
    std::filesystem::copy_file(file, copy);

    SettingsStore fromCopy;
    ASSERT_TRUE(fromCopy.open(copy));
    EXPECT_EQ(fromCopy.getInt("coins"), 99);
}

// Each case leaves a file that is not a usable settings database at the given path.
struct DamagedFile {
    // Also becomes part of the test's name, once its spaces are removed.
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// The first two are broken at the level of the file itself. The last two are sound SQLite
// databases that lack a settings table of the expected shape, so they can be told apart only by
// looking at their schema.
const DamagedFile kDamagedFiles[] = {
    {"garbage", [](const std::filesystem::path& path) { writeBytes(path, std::string(5000, 'x')); }},
    {"truncated",
     [](const std::filesystem::path& path) {
         {
             // The inner scope ends this store before the file is cut, so nothing of it is still
             // writing when the size is taken.
             SettingsStore store;
             ASSERT_TRUE(store.open(path));
             for (int index = 0; index < 300; ++index) {
                 store.setString("key " + std::to_string(index), std::string(200, 'v'));
             }
         }
         // The 300 values of 200 bytes come to about 60,000 bytes, so half the file takes whole
         // pages away and not just a little slack at the end.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
    {"foreign tables",
     [](const std::filesystem::path& path) { runSql(path, "CREATE TABLE scores (points INTEGER)"); }},
    {"wrong columns",
     [](const std::filesystem::path& path) { runSql(path, "CREATE TABLE settings (key TEXT, value TEXT)"); }},
};

class DamagedFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsMovedAsideAndReplacedByAFreshFile) {
    GetParam().make(file);
    const std::string original = readBytes(file);
    // Preparing the file may itself run a store, as the truncated case does. Its messages must not
    // count for the open under test.
    Log::clearRecent();

    SettingsStore store;
    ASSERT_TRUE(store.open(file));
    // The truncated file held this key, so finding it would mean that old contents had leaked into
    // the fresh store.
    EXPECT_FALSE(store.hasKey("key 0"));

    std::optional<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        // The name carries a suffix after this prefix, so the folder has to be searched. A
        // write-ahead log moved along with the database is passed over, as only the main file is
        // compared.
        if (name.starts_with("settings.sqlite3.corrupt-") && !name.ends_with("-wal")) {
            EXPECT_FALSE(aside) << "more than one file moved aside";
            aside = entry.path();
        }
    }
    ASSERT_TRUE(aside);
    // The damaged file must be kept byte for byte, so that its contents can still be examined or
    // rescued.
    EXPECT_EQ(readBytes(*aside), original);
    EXPECT_TRUE(Log::contains(Log::Level::Error, "'" + file.string() + "'"));
    EXPECT_TRUE(Log::contains(Log::Level::Error, "'" + aside->string() + "'"));

    // Writing, closing and opening again shows that the replacement is a working file and not just
    // settings held in memory.
    store.setInt("coins", 7);
    store.close();
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getInt("coins"), 7);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, ::testing::ValuesIn(kDamagedFiles),
                         [](const ::testing::TestParamInfo<DamagedFile>& param) {
                             // GoogleTest does not accept spaces in parameter names, so "foreign
                             // tables" becomes "foreigntables".
                             std::string name = param.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(SettingsStoreTest, UnwritableFolderKeepsSettingsInMemory) {
    // A regular file where the folder should be: neither the folder nor the file can be created.
    writeBytes(folder / "blocker", "not a folder");
    SettingsStore store;
    EXPECT_FALSE(store.open(folder / "blocker" / "settings.sqlite3"));
    EXPECT_TRUE(Log::contains(Log::Level::Error, "kept in memory"));

    store.setInt("coins", 12);
    EXPECT_EQ(store.getInt("coins"), 12);
    // The file that stands in the way must not be replaced by a folder or written to.
    EXPECT_EQ(readBytes(folder / "blocker"), "not a folder");
}

// Each case leaves a sound settings file holding "coins" = 99 that cannot be opened for writing.
struct UnwritableFile {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    // Set when the obstacle is simulated beneath SQLite while the test runs. When empty, what make
    // does to the disk is the whole obstacle.
    std::optional<testsupport::RestrictedSqliteVfs::Restriction> restriction;
};

// The first two leave the disk as it is and rely on the restriction. The others put something at
// the write-ahead log's path that cannot serve as one, or turn the settings file itself into a
// link.
const UnwritableFile kUnwritableFiles[] = {
    {"read-only file and folder", [](const std::filesystem::path&) {},
     testsupport::RestrictedSqliteVfs::Restriction::ReadOnly},
    {"full file system", [](const std::filesystem::path&) {},
     testsupport::RestrictedSqliteVfs::Restriction::NoNewFiles},
    {"write-ahead log is a folder",
     [](const std::filesystem::path& path) { std::filesystem::create_directory(path.string() + "-wal"); },
     std::nullopt},
    {"write-ahead log is a symlink loop",
     [](const std::filesystem::path& path) {
         // The link points at itself, so resolving it fails although the name is taken.
         std::filesystem::create_symlink(path.string() + "-wal", path.string() + "-wal");
     },
     std::nullopt},
    {"write-ahead log is a named pipe",
     [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo((path.string() + "-wal").c_str(), 0644), 0); },
     std::nullopt},
    // SQLite would follow the link and write the file outside the folder.
    {"settings file is a link out of the folder",
     [](const std::filesystem::path& path) {
         const std::filesystem::path outside = path.string() + ".outside";
         // Renaming keeps the contents, so reading through the link still gives the bytes of the
         // original file.
         std::filesystem::rename(path, outside);
         std::filesystem::create_symlink(outside, path);
     },
     std::nullopt},
};

// GoogleTest finds this by argument-dependent lookup, so it must be in the same namespace as the
// struct. Without it, a parameter would be printed as raw bytes.
void PrintTo(const UnwritableFile& param, std::ostream* out) {
    *out << param.name;
}

class UnwritableFileTest : public SettingsStoreTest, public ::testing::WithParamInterface<UnwritableFile> {};

TEST_P(UnwritableFileTest, KeepsItsSettingsAndIsNeverMovedAside) {
    {
        // The settings are saved while the file can still be written. The store is gone before the
        // obstacle is set up, so the test concerns only the later open.
        SettingsStore store;
        ASSERT_TRUE(store.open(file));
        store.setInt("coins", 99);
        store.setString("name", "Ada");
    }
    GetParam().make(file);
    const std::string original = readBytes(file);
    // Held in an optional so that the restriction starts after the file is prepared and read, and
    // can be lifted before the test ends.
    std::optional<testsupport::RestrictedSqliteVfs> restricted;
    if (GetParam().restriction) {
        restricted.emplace(*GetParam().restriction);
    }
    Log::clearRecent();

    SettingsStore store;
    // Failing to open for writing must not hide what is there: the getters below still return the
    // saved values, though nothing new can be stored.
    EXPECT_FALSE(store.open(file));
    EXPECT_EQ(store.getInt("coins"), 99);
    EXPECT_EQ(store.getString("name"), "Ada");
    EXPECT_TRUE(Log::contains(Log::Level::Error, "will not be saved"));

    // The game plays on in memory, without a line for every write.
    store.setInt("coins", 100);
    EXPECT_EQ(store.getInt("coins"), 100);
    // The log was cleared before the open, so the single line is the error checked above. The
    // write just made must have added none.
    EXPECT_EQ(Log::recentLines().size(), 1u);

    // The store is closed while the restriction still holds, so a late write at closing would not
    // get through unnoticed in the comparison below.
    store.close();
    restricted.reset();
    EXPECT_EQ(readBytes(file), original);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("settings.sqlite3.corrupt-"))
            << "moved aside to " << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableFileTest, ::testing::ValuesIn(kUnwritableFiles),
                         [](const ::testing::TestParamInfo<UnwritableFile>& param) {
                             std::string name = param.param.name;
                             // Hyphens are not accepted in parameter names either: "read-only file
                             // and folder" becomes "readonlyfileandfolder".
                             std::erase_if(name, [](char c) { return c == ' ' || c == '-'; });
                             return name;
                         });

// The shared open of the platform's SQLite files: only what SQLite finds damaged is called so,
// with either check; a file that cannot be opened or written is unavailable.
TEST_F(SettingsStoreTest, OpeningAnSqliteFileTellsDamagedFromUnavailable) {
    using engine::SqliteProblem;
    using Restriction = testsupport::RestrictedSqliteVfs::Restriction;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::optional<Restriction> restriction;
        std::optional<SqliteProblem> problem; // none: it opens
    };
    const auto sound = [](const std::filesystem::path& path) { runSql(path, "CREATE TABLE t (x)"); };
    const Case cases[] = {
        {"absent file", [](const std::filesystem::path&) {}, std::nullopt, std::nullopt},
        {"sound file", sound, std::nullopt, std::nullopt},
        {"garbage", [](const std::filesystem::path& path) { writeBytes(path, std::string(5000, 'x')); },
         std::nullopt, SqliteProblem::Damaged},
        {"read-only", sound, Restriction::ReadOnly, SqliteProblem::Unavailable},
        {"unreadable", sound, Restriction::Unreadable, SqliteProblem::Unavailable},
        {"write-ahead log is a folder",
         [&](const std::filesystem::path& path) {
             sound(path);
             std::filesystem::create_directory(path.string() + "-wal");
         },
         std::nullopt, SqliteProblem::Unavailable},
    };
    // Two checks over six cases make twelve opens, and the expected outcome does not depend on
    // which check is used.
    for (const char* check : {"PRAGMA integrity_check", "PRAGMA quick_check"}) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + ", " + check);
            const std::filesystem::path path = folder / (std::string(test.name) + ".sqlite3");
            // The second check reuses the paths of the first, and creating table t again in an old
            // file would fail. remove_all is needed because the log may be a folder, and neither
            // call minds if there is nothing to remove.
            std::filesystem::remove_all(path.string() + "-wal");
            std::filesystem::remove(path);
            test.make(path);
            // Lives for one pass of the loop, so the restriction is gone before the next case
            // clears and prepares its files.
            std::optional<testsupport::RestrictedSqliteVfs> restricted;
            if (test.restriction)
                restricted.emplace(*test.restriction);
            // Stays empty unless the open throws, which is how a successful open matches a case
            // that expects no problem.
            std::optional<SqliteProblem> problem;
            try {
                EXPECT_NE(engine::openVerifiedSqlite(path.string(),
                                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, check),
                          nullptr);
            } catch (const engine::SqliteOpenFailure& failure) {
                problem = failure.problem;
            }
            EXPECT_EQ(problem, test.problem);
        }
    }
}

TEST_F(SettingsStoreTest, APathThatIsNoRegularFileIsLeftAloneWithoutWaiting) {
    // Opening a named pipe for reading normally blocks until a writer appears, so a store that
    // simply tried it could hang here.
    const std::pair<const char*, void (*)(const std::filesystem::path&)> cases[] = {
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        {"a named pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        // A separate folder for each case lets the entry count below be exact: the prepared path
        // and nothing else.
        testsupport::ScratchFolder caseFolder;
        const std::filesystem::path path = caseFolder / "settings.sqlite3";
        make(path);
        // Recorded beforehand so that the last checks can tell if the folder or pipe was replaced
        // by something of another kind.
        const auto kind = std::filesystem::status(path).type();
        Log::clearRecent();

        SettingsStore store;
        EXPECT_FALSE(store.open(path));
        EXPECT_TRUE(Log::contains(Log::Level::Error, "it is not a regular file"));
        store.setInt("coins", 5);
        EXPECT_EQ(store.getInt("coins"), 5);
        store.close();
        EXPECT_EQ(std::filesystem::status(path).type(), kind);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(caseFolder.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing is moved aside or made beside it";
    }
}

TEST_F(SettingsStoreTest, AnEmptyFileIsSaidAndBecomesAFreshStore) {
    // SQLite takes a zero-length file for a new database, so the open succeeds. The warning is the
    // only sign that settings may once have been there.
    writeBytes(file, "");
    SettingsStore store;
    ASSERT_TRUE(store.open(file));
    EXPECT_TRUE(Log::contains(Log::Level::Warning, "is empty"));
    store.setInt("coins", 3);
    store.close();
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(store.getInt("coins"), 3);
}

TEST_F(SettingsStoreTest, KeysAndValuesAreStoredVerbatim) {
    // Covers quotes, SQL text, parameter markers, escapes, UTF-8, the empty key and an embedded
    // null byte. The explicit length 10 keeps the bytes after the null, where a plain literal
    // would stop at 3. The UTF-8 literal is split because "d" and "e" would otherwise be read as
    // part of the hex escape.
    const std::vector<std::string> keys{
        "it's",
        "say \"hi\"",
        "'; DROP TABLE settings; --",
        "?1 :name @p $x %s",
        "back\\slash",
        "new\nline",
        "\xc3\xbcnic\xc3\xb6"
        "de \xf0\x9f\x8e\xb2",
        "",
        std::string("nul\0inside", 10),
    };
    {
        SettingsStore store;
        ASSERT_TRUE(store.open(file));
        for (const std::string& key : keys) {
            store.setString(key, key);
            // The length serves as a check value under a second key. The key with the null byte
            // stores 10, and the empty key stores 0 under "int ".
            store.setInt("int " + key, static_cast<int>(key.size()));
        }
    }
    SettingsStore reopened;
    ASSERT_TRUE(reopened.open(file));
    for (const std::string& key : keys) {
        // The default differs from each stored value, so the empty key with its empty value is not
        // mistaken for a missing one.
        EXPECT_EQ(reopened.getString(key, "absent"), key);
        EXPECT_EQ(reopened.getInt("int " + key, -1), static_cast<int>(key.size())) << key;
    }
    EXPECT_FALSE(loggedError());
}

} // namespace
