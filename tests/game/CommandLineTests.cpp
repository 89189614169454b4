/*
 * Checks how the program's options are read from two sources: a command line and the query of a
 * page address. The command-line tests go through parse, which builds the argument array, runs the
 * parser with standard error captured and hands back both the result and the printed text. A
 * refused value must leave no options, give exit code 2 and print a fitting message, while
 * accepted values are compared field by field. The page-address test gets an Options back
 * directly, so a value refused there shows as an unset field.
 */
#include "app/CommandLine.h"
#include "app/PageAddress.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

app::ParseResult parse(std::vector<std::string> arguments, std::string* errors = nullptr) {
    // The name goes in before any c_str() is taken: an insertion afterwards could move the strings
    // and leave argv pointing at freed memory.
    arguments.insert(arguments.begin(), "bingo");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    // GoogleTest allows one standard-error capture at a time, so it is ended right after the call,
    // before the next parse starts another.
    testing::internal::CaptureStderr();
    app::ParseResult result = app::parseCommandLine(static_cast<int>(argv.size()), argv.data());
    const std::string printed = testing::internal::GetCapturedStderr();
    if (errors)
        *errors = printed;
    return result;
}

TEST(CommandLine, BadValuesAreRefusedWithAMessageAndExitCodeTwo) {
    testsupport::ScratchFolder folder;
    const std::string loop = (folder / "loop").string();
    // A link to itself exists but can't be resolved, so it fails differently from the absent file
    // below.
    std::filesystem::create_symlink(loop, loop);
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    // The seeds cover silent conversions: 18446744073709551616 is 2^64 and would wrap to 0, and
    // "-1" would become the largest 64-bit value.
    const std::vector<Case> cases{
        {{"--step", "nan"}, "--step"},
        {{"--step", "inf"}, "--step"},
        {{"--step", "0"}, "--step"},
        {{"--step", "-0.01"}, "--step"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--seed", "99999999999999999999"}, "--seed"},
        {{"--seed", "+5"}, "--seed"},
        {{"--script", folder.path().string()}, "it is a folder"},
        {{"--script", loop}, "--script"},
        {{"--script", (folder / "absent.txt").string()}, "--script"},
        {{"--data-dir", ""}, "--data-dir"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.arguments[0] + " '" + test.arguments[1] + "'");
        std::string errors;
        const app::ParseResult result = parse(test.arguments, &errors);
        EXPECT_FALSE(result.options);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(errors.find(test.message), std::string::npos) << errors;
    }
}

TEST(CommandLine, GoodValuesAreTakenAsGiven) {
    testsupport::ScratchFolder folder;
    const std::filesystem::path script = folder / "script.txt";
    std::ofstream(script) << "quit\n";
    const std::filesystem::path pipe = folder / "pipe";
    // Nothing opens the writing end, so a parser that opened this pipe for a blocking read would
    // hang here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);

    const app::ParseResult result = parse({"--step", "0.5", "--seed", "18446744073709551615", "--script",
                                           script.string(), "--data-dir", folder.path().string()});
    ASSERT_TRUE(result.options);
    EXPECT_EQ(result.options->step, 0.5);
    EXPECT_EQ(result.options->seed, 18446744073709551615u);
    EXPECT_EQ(result.options->script, script.string());
    EXPECT_EQ(result.options->dataDir, folder.path());

    // A pipe is a script a test feeds while the game runs; standard input is "-".
    for (const std::string& source : {pipe.string(), std::string("-")}) {
        // An explicit seed of 0 has to arrive as a value, not be taken for an absent seed.
        const app::ParseResult piped = parse({"--script", source, "--seed", "0"});
        ASSERT_TRUE(piped.options) << source;
        EXPECT_EQ(piped.options->script, source);
        EXPECT_EQ(piped.options->seed, 0u);
    }
}

} // namespace

// A link to the browser build chooses the seed, the mode and the first scene, and nothing else.
TEST(PageAddress, TakesOnlyTheSeedModeAndSceneAndIgnoresTheRest) {
    struct Case {
        const char* query;
        std::optional<std::uint64_t> seed;
        std::optional<std::string> mode;
        std::optional<int> scene;
    };
    // Bad values are dropped one by one without spoiling the rest: the last row still yields seed
    // 3 after several ignored keys.
    const std::vector<Case> cases{
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"?seed=7&mode=dual-hard&scene=2", 7, "dual-hard", 2},
        {"seed=18446744073709551615", 18446744073709551615ull, std::nullopt, std::nullopt},
        {"?seed=18446744073709551616", std::nullopt, std::nullopt, std::nullopt}, // past 64 bits
        {"?seed=-1&seed=x&mode=daily&scene=12", std::nullopt, std::nullopt, std::nullopt},
        {"?mode=single-easy%20&scene=", std::nullopt, std::nullopt, std::nullopt},
        {"?data-dir=/tmp&script=-&analytics-url=http://x&remote-config=http://y&headless&seed=3", 3,
         std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const app::Options options = app::optionsFromAddress(c.query);
        EXPECT_EQ(options.seed, c.seed);
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.scene, c.scene);
        EXPECT_FALSE(options.headless);
        EXPECT_FALSE(options.dataDir || options.script || options.analyticsUrl || options.remoteConfig);
    }
}
