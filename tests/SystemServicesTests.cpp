/*
 * Tests thin wrappers around the operating system by changing the real thing (environment
 * variables, files, child processes, the clock) and checking what the wrappers then report. Much
 * of the state involved belongs to the whole process and is reached through static calls, such as
 * the pinned date, the random seed, the recent log lines and the launch switch. The fixtures reset
 * such state in SetUp or TearDown, and some plain tests undo their changes inline before they end.
 * Order therefore matters inside a test: set, read, then put back.
 */
#include "platform/log/Log.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Clock.h"
#include "platform/system/DataPaths.h"
#include "platform/system/Haptics.h"
#include "platform/system/LinkOpener.h"
#include "platform/system/MappedFile.h"
#include "platform/system/Network.h"
#include "platform/system/Random.h"
#include "tests/support/ScratchFolder.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace engine;

// Formats the local date straight from the C library, so that the clock test has something to
// compare with that does not come from Clock. A date with a four-digit year takes ten characters
// plus the terminator, which fits the 16 bytes.
std::string realToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

class ClockTest : public ::testing::Test {
protected:
    // TearDown runs even when an ASSERT ends the test early, so a pinned date can't leak into the
    // next test.
    void TearDown() override { Clock::setDateOverride(std::nullopt); }
};

TEST_F(ClockTest, PinnedDateShowsInEveryReadingWithTheRealTimeOfDay) {
    // 2024 is a leap year, so this day exists and must be accepted. The same day of 2023 is among
    // the refused dates in the next test.
    ASSERT_TRUE(Clock::setDateOverride("2024-02-29"));
    EXPECT_EQ(Clock::today(), "2024-02-29");
    // Quotes do not mark literal text in this pattern language: they come out unchanged, together
    // with the word between them.
    EXPECT_EQ(Clock::format("dd.MM.yyyy 'at'"), "29.02.2024 'at'");
    // The time of day is not pinned, so only its shape can be checked: hours 00 to 23, minutes and
    // seconds 00 to 59. regex_match must match the whole text, so anything extra fails too.
    EXPECT_TRUE(
        std::regex_match(Clock::format("HH:mm:ss"), std::regex(R"(([01]\d|2[0-3]):[0-5]\d:[0-5]\d)")));

    // now() has to carry the pinned date as well, read as a local calendar day. tm_year counts
    // from 1900 and tm_mon from 0, so 124 and 1 stand for February 2024.
    const std::time_t pinned = std::chrono::system_clock::to_time_t(Clock::now());
    std::tm local{};
    localtime_r(&pinned, &local);
    EXPECT_EQ(local.tm_year + 1900, 2024);
    EXPECT_EQ(local.tm_mon + 1, 2);
    EXPECT_EQ(local.tm_mday, 29);

    ASSERT_TRUE(Clock::setDateOverride(std::nullopt));
    // Midnight may pass between two readings of the clock. The real date is taken before today()
    // and, if that one differs, once more after it; matching either is enough.
    const std::string before = realToday();
    const std::string today = Clock::today();
    EXPECT_TRUE(today == before || today == realToday()) << today;
}

TEST_F(ClockTest, MalformedDatesAreRefusedAndChangeNothing) {
    // A valid pin gives the refusals something to preserve: after each one the date must still be
    // this, not the real day or a half-read one.
    ASSERT_TRUE(Clock::setDateOverride("1999-12-31"));
    // A date must exist in the calendar (April has 30 days, and 2023 has no 29 February), use
    // hyphens and the full width of each part, and have nothing before or after it.
    for (const char* date :
         {"2023-02-29", "2024-13-01", "2024-00-10", "2024-04-31", "2024-01-00", "2024-1-01", "24-01-01",
          "2024/01/01", "2024-01-01x", " 2024-01-01", "-024-01-01", "0000-01-01", "", "tomorrow"}) {
        EXPECT_FALSE(Clock::setDateOverride(date)) << date;
        EXPECT_EQ(Clock::today(), "1999-12-31") << date;
    }
}

TEST(RandomTest, SameSeedRepeatsTheSequence) {
    // Mixes both overloads, so the integer and float draws are shown to repeat together. Small
    // integers and floats convert to double exactly, which makes comparing the vectors with ==
    // sound.
    const auto draw = [] {
        std::vector<double> values;
        for (int index = 0; index < 50; ++index) {
            values.push_back(Random::range(0, 1000));
            values.push_back(Random::range(0.0f, 1.0f));
        }
        return values;
    };
    Random::seed(7);
    const std::vector<double> first = draw();
    // Seeding again must rewind the generator. Without this call the second draw would carry on
    // where the first one stopped.
    Random::seed(7);
    EXPECT_EQ(draw(), first);
    Random::seed(8);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, IntegerRangesExcludeTheirUpperBound) {
    struct Case {
        int min;
        int max;
        std::set<int> possible;
    };
    // The set of values seen must equal the set of possible ones, so a value outside the range
    // fails and so does one that never turns up. An empty range (5 to 5) and a reversed one (5 to
    // 2) both give their min. 500 draws leave a negligible chance of missing one of the five
    // values from -3 to 1.
    const Case cases[] = {{0, 1, {0}},
                          {-3, 2, {-3, -2, -1, 0, 1}},
                          {5, 5, {5}},
                          {5, 2, {5}},
                          {INT_MAX - 1, INT_MAX, {INT_MAX - 1}}};
    Random::seed(1);
    for (const Case& range : cases) {
        std::set<int> seen;
        for (int draw = 0; draw < 500; ++draw) {
            seen.insert(Random::range(range.min, range.max));
        }
        EXPECT_EQ(seen, range.possible) << range.min << ".." << range.max;
    }
    // The distance from INT_MIN to INT_MAX is 4294967295, more than an int can hold, so this range
    // catches a width computed in int. Only the upper bound is checked because no int lies below
    // INT_MIN.
    for (int draw = 0; draw < 500; ++draw) {
        const int wide = Random::range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(RandomTest, FloatRangesStayWithinTheirBounds) {
    Random::seed(2);
    for (int draw = 0; draw < 1000; ++draw) {
        const float value = Random::range(-1.5f, 2.5f);
        // Unlike the integer overload, the float one may return its upper bound. Both bounds have
        // exact binary forms, so the comparisons need no tolerance.
        EXPECT_GE(value, -1.5f);
        EXPECT_LE(value, 2.5f);
    }
    EXPECT_EQ(Random::range(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(Random::range(3.0f, 1.0f), 3.0f);
}

class LinkOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With launching off, accepted links are still recorded, so these tests can check the
        // decision without opening a browser.
        LinkOpener::setLaunchEnabled(false);
        LinkOpener::clearRecord();
        Log::clearRecent();
    }
    void TearDown() override { LinkOpener::clearRecord(); }
};

TEST_F(LinkOpenerTest, OnlyWebLinksWithAHostAreOpened) {
    struct Case {
        std::string url;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"https://example.com/", true},
        {"HTTPS://Example.COM/Path?q=1#top", true},
        {"http://user@example.com:8080/x", true},
        {"https://[::1]:8443/", true},
        {"https://example.com/?a=1&b=$(id);'`id`'|x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"data:text/html,<b>hi</b>", false},
        {"ftp://example.com/", false},
        // Other schemes are refused for their scheme, not for a missing host.
        {"file://localhost/etc/passwd", false},
        {"FILE://example.com/x", false},
        {"ftp://host/x", false},
        {"javascript://example.com/%0Aalert(1)", false},
        {"JavaScript://user@host:80/x", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nInjected: line", false},
        {std::string("https://example.com/\0x", 22), false},
        {"", false},
        {"http://", false},
        {"http:///path", false},
        {"https://:443/", false},
        {"https://user@/", false},
        {"http:/example.com", false},
        {" https://example.com", false},
    };
    std::vector<std::string> expectedRecord;
    for (const Case& link : cases) {
        // Cleared for each link, so that a warning found below belongs to this link and not to an
        // earlier one.
        Log::clearRecent();
        EXPECT_EQ(LinkOpener::open(link.url), link.accepted) << link.url;
        if (link.accepted) {
            expectedRecord.push_back(link.url);
            EXPECT_TRUE(Log::recentLines().empty()) << link.url;
        } else {
            EXPECT_TRUE(Log::contains(Log::Level::Warning, "Refused to open link: ")) << link.url;
        }
    }
    EXPECT_EQ(LinkOpener::openedLinks(), expectedRecord);
}

TEST_F(LinkOpenerTest, RefusalsAreLoggedOnOneLineWithEscapes) {
    // The link holds a real line break and a real escape byte. In the log both must appear as
    // visible text, so that one refusal can't pass for two lines or recolour a terminal.
    EXPECT_FALSE(LinkOpener::open("https://example.com/\nInjected\x1b[31m"));
    const std::vector<Log::Line> lines = Log::takeNewLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, Log::Level::Warning);
    EXPECT_EQ(lines[0].text, "Refused to open link: https://example.com/\\nInjected\\x1b[31m");
}

TEST_F(LinkOpenerTest, LaunchHandsTheLinkToXdgOpenAsOneArgument) {
    // A stand-in xdg-open, first on PATH, that writes its argument count and first argument.
    testsupport::ScratchFolder folder;
    const std::filesystem::path output = folder / "arguments.txt";
    const std::filesystem::path script = folder / "xdg-open";
    // The script writes to a temporary name and then renames it, so the file the test waits for
    // appears only when complete. The stream is a temporary object that closes at the end of this
    // statement, so the whole script is written before it is started.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << output.string() << ".tmp'\nmv '"
                          << output.string() << ".tmp' '" << output.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Copied into a string because setenv may invalidate the pointer getenv returned. The old
    // entries stay behind the new folder, since the script still has to find mv.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder.path().string() + ":" + oldPath).c_str(), 1);

    const std::string url = "https://example.com/?a=1&b=$(id);'`id`'|x";
    LinkOpener::setLaunchEnabled(true);
    // The result is kept and asserted only after launching is off and PATH is restored. ASSERT
    // leaves the test at once and would otherwise skip both steps.
    const bool opened = LinkOpener::open(url);
    LinkOpener::setLaunchEnabled(false);
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(opened);

    while (!std::filesystem::exists(output)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(output);
    std::string count;
    std::string argument;
    std::getline(in, count);
    std::getline(in, argument);
    // A shell in between would have ended the command at the first & and run what $(id) names. One
    // argument equal to the link rules that out.
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
}

class DataPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is saved as nullopt, so that TearDown can unset it again instead
            // of giving it a value.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        DataPaths::useDataDir({});
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    static void setOrClear(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    testsupport::ScratchFolder folder;
    // The names are string literals, so plain pointers stay valid; the values are copies, because
    // the tests overwrite the environment.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(DataPathsTest, FoldersFollowDataDirThenXdgThenHome) {
    const std::string root = folder.path().string();
    struct Case {
        const char* name;
        std::optional<std::string> dataDir;
        std::optional<std::string> xdgData;
        std::optional<std::string> xdgState;
        std::string data;
        std::string state;
    };
    // The rows run from the strongest source to the weakest. A data dir is used exactly as given,
    // for both data and state, while the XDG folders and HOME get the app's own subfolder. A
    // relative XDG path is treated as if it were unset, so that row ends up under HOME.
    const std::vector<Case> cases{
        {"data dir wins", root + "/mine", root + "/xd", root + "/xs", root + "/mine", root + "/mine"},
        {"xdg folders", std::nullopt, root + "/xd", root + "/xs", root + "/xd/bingo", root + "/xs/bingo"},
        {"home", std::nullopt, std::nullopt, std::nullopt, root + "/.local/share/bingo",
         root + "/.local/state/bingo"},
        {"relative xdg ignored", std::nullopt, "relative", "", root + "/.local/share/bingo",
         root + "/.local/state/bingo"},
    };
    setenv("HOME", root.c_str(), 1);
    for (const Case& paths : cases) {
        DataPaths::useDataDir(paths.dataDir.value_or(""));
        setOrClear("XDG_DATA_HOME", paths.xdgData);
        setOrClear("XDG_STATE_HOME", paths.xdgState);
        EXPECT_EQ(DataPaths::settingsFile(), std::filesystem::path(paths.data) / "settings.sqlite3")
            << paths.name;
        EXPECT_EQ(DataPaths::logFile(), std::filesystem::path(paths.state) / "bingo.log") << paths.name;
        // The test itself creates none of these folders, so the DataPaths calls above must have
        // made them, parents included.
        EXPECT_TRUE(std::filesystem::is_directory(paths.data)) << paths.name;
        EXPECT_TRUE(std::filesystem::is_directory(paths.state)) << paths.name;
    }
}

TEST_F(DataPathsTest, TheFoldersAndTheLogAreNamedAfterTheAppTheIdentityNames) {
    // The identity is shared by the whole process. The checks below are EXPECT, not ASSERT, so a
    // failed one still reaches the line that puts this copy back.
    const AppIdentity game = AppIdentity::current();
    AppIdentity::set(
        {.displayName = "Other", .folderName = "other", .environmentPrefix = "OTHER_", .version = "1"});
    const std::string root = folder.path().string();
    DataPaths::useDataDir("");
    setOrClear("XDG_DATA_HOME", root + "/xd");
    setOrClear("XDG_STATE_HOME", root + "/xs");
    // displayName and folderName differ in case, which shows that the folder and the log take
    // folderName. The settings file keeps its fixed name.
    EXPECT_EQ(DataPaths::settingsFile(), std::filesystem::path(root) / "xd" / "other" / "settings.sqlite3");
    EXPECT_EQ(DataPaths::logFile(), std::filesystem::path(root) / "xs" / "other" / "other.log");
    EXPECT_EQ(AppIdentity::current().environmentVariable("ANALYTICS_URL"), "OTHER_ANALYTICS_URL");
    AppIdentity::set(game);
}

// --- ChildProcess ---

// Reaps `child`, polling, for up to five seconds.
std::optional<ChildProcess::Ended> reapWithin(pid_t child) {
    for (int tries = 0; tries < 500; ++tries) {
        // An empty answer means the child has not ended yet, so the loop sleeps and asks again.
        // Running out of tries gives nullopt, which makes the caller's test fail instead of hang.
        if (auto ended = ChildProcess::reapIfEnded(child))
            return ended;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(ChildProcessTest, ArgumentsReachTheProgramAsTheyAreAndItsExitIsReported) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
    };
    // test(1) compares its arguments: a shell would have expanded or split them first.
    for (const Case& c :
         {Case{{"test", "a b $HOME *", "=", "a b $HOME *"}, 0}, Case{{"test", "a", "=", "b"}, 1}}) {
        SCOPED_TRACE(c.arguments[1]);
        const ChildProcess::Started started = ChildProcess::start(c.arguments);
        ASSERT_TRUE(started.ok());
        const auto ended = reapWithin(started.id);
        ASSERT_TRUE(ended.has_value());
        EXPECT_TRUE(ended->exitedNormally);
        EXPECT_EQ(ended->exitCode, c.exitCode);
        EXPECT_EQ(ended->succeeded(), c.exitCode == 0);
    }
    // A program that can't be found is reported by start() itself with the errno value, which
    // keeps it apart from a program that ran and exited with an error.
    const ChildProcess::Started missing = ChildProcess::start({"no-such-program-for-this-test"});
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.error, ENOENT);
}

TEST(NetworkTest, OverrideReplacesTheRealAnswerUntilCleared) {
    // Carrier data is the one answer a desktop can't give by itself, so this check can't pass by
    // chance.
    Network::setOverride(Reachability::ViaCarrierData);
    EXPECT_EQ(Network::reachability(), Reachability::ViaCarrierData);
    Network::setOverride(std::nullopt);
    // A desktop has no carrier data: the real answer is one of the other two.
    EXPECT_NE(Network::reachability(), Reachability::ViaCarrierData);
}

TEST(MappedFileTest, MapsTheBytesOfARegularFileAndNothingElse) {
    testsupport::ScratchFolder folder;
    // The length 21 is given because the text contains a NUL, where a plain C string would stop: 4
    // + 1 + 4 + 1 + 11 characters.
    const std::string contents("font\0data\nof any size", 21);
    std::ofstream(folder / "file.ttf", std::ios::binary) << contents;
    MappedFile mapped(folder / "file.ttf");
    EXPECT_EQ(mapped.bytes(), contents);

    // Moved, the mapping goes with it; the moved-from file is empty.
    MappedFile moved = std::move(mapped);
    EXPECT_EQ(moved.bytes(), contents);
    EXPECT_TRUE(mapped.empty());
    // Still readable once the file itself is gone.
    std::filesystem::remove(folder / "file.ttf");
    EXPECT_EQ(moved.bytes(), contents);

    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> nothing{
        {"a missing file", [](const std::filesystem::path&) {}},
        {"an empty file", [](const std::filesystem::path& path) { std::ofstream{path}; }},
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        {"a named pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    };
    for (const auto& [name, make] : nothing) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder / "other";
        // All rows share one path, so what the row before left there has to go first: mkfifo, for
        // one, fails if the name exists. A path that is already missing is no error here.
        std::filesystem::remove_all(path);
        make(path);
        // A pipe without a writer is refused at once, not waited on.
        MappedFile none(path);
        EXPECT_TRUE(none.empty());
        EXPECT_TRUE(none.bytes().empty());
    }
}

TEST(HapticsTest, PulsesAreCountedAndReachTheRumbleHandler) {
    int rumbles = 0;
    Haptics::resetCount();
    Haptics::pulse();
    Haptics::setRumbleHandler([&rumbles] { ++rumbles; });
    Haptics::pulse();
    Haptics::pulse();
    // The handler refers to a local variable, so it must be removed before the test returns.
    // Pulses count with or without a handler: 1 + 2 + 1 makes four pulses but only two rumbles.
    Haptics::setRumbleHandler({});
    Haptics::pulse();
    EXPECT_EQ(Haptics::pulseCount(), 4);
    EXPECT_EQ(rumbles, 2);
    Haptics::resetCount();
    EXPECT_EQ(Haptics::pulseCount(), 0);
}

} // namespace
