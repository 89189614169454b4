/*
 * Checks the log's file output, its memory of recent lines, its escaping of bad bytes and its use
 * from several threads. Log is static state shared by all tests, so the fixture clears the recent
 * lines before each one. The tests write lines and read them back from the file, with recentLines,
 * or with takeNewLines, which hands out only what came since the last call.
 */
#include "platform/log/Log.h"
#include "tests/support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Log;

std::vector<std::string> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the thousands of lines that some tests write off the console; TearDown turns the
        // output on again for the tests that follow.
        Log::setStandardErrorEnabled(false);
        Log::clearRecent();
    }
    void TearDown() override { Log::setStandardErrorEnabled(true); }
};

TEST_F(LogTest, FileLinesCarryTimeAndLevelAndAppendToOldContent) {
    testsupport::ScratchFolder folder;
    const std::filesystem::path file = folder / "state" / "nested" / "bingo.log";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the old line is on disk before
    // the log opens the file.
    std::ofstream(file) << "from an earlier run\n";

    Log::openFile(file);
    Log::info("ready {not a format}");
    Log::warning("low memory");
    Log::error("lost connection");

    // The log still has the file open here, so its lines must have been written out without
    // waiting for a close.
    const std::vector<std::string> lines = readLines(file);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "from an earlier run");
    const std::regex stamp(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] )");
    const char* expected[] = {"[info] ready {not a format}", "[warning] low memory",
                              "[error] lost connection"};
    for (int index = 0; index < 3; ++index) {
        const std::string& line = lines[static_cast<std::size_t>(index) + 1];
        std::smatch match;
        // The flag match_continuous ties the stamp to the start of the line, and the suffix is
        // then all that follows it. The match points into the line, which therefore must outlive
        // it.
        ASSERT_TRUE(std::regex_search(line, match, stamp, std::regex_constants::match_continuous)) << line;
        EXPECT_EQ(match.suffix().str(), expected[index]);
    }
}

TEST_F(LogTest, OpenFileCreatesTheFolder) {
    testsupport::ScratchFolder folder;
    const std::filesystem::path file = folder / "a" / "b" / "bingo.log";
    Log::openFile(file);
    Log::info("first line");
    ASSERT_EQ(readLines(file).size(), 1u);
}

TEST_F(LogTest, KeepsTheLatestLinesAndHandsOutEachNewLineOnce) {
    // With 4000 lines kept, 4100 lines push out numbers 0 to 99, so the oldest one left is 100.
    for (int index = 0; index < 4100; ++index) {
        Log::info("line " + std::to_string(index));
    }
    const std::vector<Log::Line> recent = Log::recentLines();
    ASSERT_EQ(recent.size(), 4000u);
    EXPECT_EQ(recent.front().text, "line 100");
    EXPECT_EQ(recent.back().text, "line 4099");

    // The cursor started before the lines that fell out: only the kept ones come back.
    EXPECT_EQ(Log::takeNewLines().size(), 4000u);
    Log::warning("after");
    Log::error("later");
    const std::vector<Log::Line> fresh = Log::takeNewLines();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[0].level, Log::Level::Warning);
    EXPECT_EQ(fresh[1].text, "later");
    EXPECT_TRUE(Log::takeNewLines().empty());
}

TEST_F(LogTest, ContainsMatchesLevelAndFragment) {
    Log::warning("disk almost full");
    EXPECT_TRUE(Log::contains(Log::Level::Warning, "almost"));
    EXPECT_FALSE(Log::contains(Log::Level::Error, "almost"));
    EXPECT_FALSE(Log::contains(Log::Level::Warning, "empty"));
    Log::clearRecent();
    EXPECT_FALSE(Log::contains(Log::Level::Warning, "almost"));
    // The warning was never taken, so clearing has to drop pending new lines too.
    EXPECT_TRUE(Log::takeNewLines().empty());
}

TEST_F(LogTest, BytesThatAreNotUtf8AreEscapedAndUtf8IsKept) {
    // Each byte of a bad sequence is escaped on its own, as a backslash, an x and two hex digits.
    // When adding cases, note that a hex escape in a C++ literal swallows any hex digits after it;
    // here a space or another escape ends each one.
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xc3\xa9 \xf0\x9f\x8e\xb2", "caf\xc3\xa9 \xf0\x9f\x8e\xb2"},
        {"name \xff\xfe end", "name \\xff\\xfe end"},
        {"stray \x80", "stray \\x80"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"too high \xf4\x90\x80\x80", "too high \\xf4\\x90\\x80\\x80"},
    };
    for (const auto& [text, logged] : cases) {
        Log::info(text);
        const std::vector<Log::Line> lines = Log::takeNewLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, logged);
    }
}

TEST_F(LogTest, LinesFromManyThreadsAllArriveInOrderPerThread) {
    // 8 threads with 400 lines each make 3200 lines, below the 4000 the log keeps. Raising either
    // number past that limit would lose lines and fail the count.
    constexpr int kThreads = 8;
    constexpr int kLinesEach = 400;
    std::vector<std::thread> writers;
    for (int thread = 0; thread < kThreads; ++thread) {
        writers.emplace_back([thread] {
            for (int index = 0; index < kLinesEach; ++index) {
                Log::info(std::to_string(thread) + " " + std::to_string(index));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    std::vector<int> next(kThreads, 0);
    const std::vector<Log::Line> lines = Log::takeNewLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
    for (const Log::Line& line : lines) {
        const int thread = std::stoi(line.text);
        const int index = std::stoi(line.text.substr(line.text.find(' ') + 1));
        // Threads may interleave freely, but each one's numbers must rise by one from 0, so a
        // lost, doubled or swapped line shows up here.
        EXPECT_EQ(index, next[static_cast<std::size_t>(thread)]++);
    }
}

} // namespace
