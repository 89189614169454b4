/*
 * Runs the one RemoteConfigClient of the process against a test server that gives prepared answers
 * and counts requests, and checks when the client asks, what its cache file carries over and which
 * values it serves. The fixture's fetch() and activate() turn callbacks into return values by
 * running engine frames until the answer is in. A second configure() on the same cache file stands
 * for a restart of the app. The cache is written on another thread, so a test that looks at the
 * file drains the write queue first. The last test checks which of three sources the address is
 * taken from.
 */
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/RemoteConfigClient.h"
#include "platform/store/WriteQueue.h"
#include "tests/support/ConfigAnswerServer.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/ScratchFolder.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace engine;
using testsupport::ConfigAnswerServer;
using testsupport::runFramesUntil;

namespace {

using Clock = std::chrono::system_clock;

// A fixed instant, midnight UTC, so that expected times are exact sums and not readings of the
// real clock.
const Clock::time_point kStart = std::chrono::sys_days(std::chrono::year(2026) / 12 / 1);

class RemoteConfigClientTest : public ::testing::Test {
protected:
    RemoteConfigClientTest() {
        ConfigAnswerServer::Answer answer;
        answer.body = R"({"adInterval": 45})";
        server.answer(answer);
        configure();
    }

    // The client outlives the fixture, while its clock and waiting callbacks point into it.
    // Pending work is therefore cancelled before the members go.
    ~RemoteConfigClientTest() override { client().cancelPending(); }

    static RemoteConfigClient& client() { return RemoteConfigClient::instance(); }

    // Configures the client as a fresh start of the app would, with the test's clock and folder.
    void configure() {
        RemoteConfigSettings settings;
        settings.address = server.url();
        // The same path at each call within a test, which is what lets a second configure() find
        // what the first one left.
        settings.cacheFile = folder / "remote-config.json";
        settings.clock = [this] { return kStart + std::chrono::minutes(minutesLater.load()); };
        client().configure(std::move(settings));
    }

    // An expiration of zero asks the server whatever the cache holds, unless the client is
    // throttled. If no answer comes while the frames run, the expectation fails and Cancelled
    // stands in for the result.
    FetchOutcome fetch(std::chrono::seconds cacheExpiration) {
        std::optional<FetchOutcome> outcome;
        client().fetch(cacheExpiration, [&](FetchOutcome result) { outcome = result; });
        EXPECT_TRUE(runFramesUntil(engine, [&] { return outcome.has_value(); }));
        return outcome.value_or(FetchOutcome::Cancelled);
    }

    // The result is false both when there was nothing new and when no answer came; the second case
    // also records a failure.
    bool activate() {
        std::optional<bool> activated;
        client().activate([&](bool result) { activated = result; });
        EXPECT_TRUE(runFramesUntil(engine, [&] { return activated.has_value(); }));
        return activated.value_or(false);
    }

    ConfigAnswerServer server;
    testsupport::ScratchFolder folder;
    Engine engine;
    // Atomic, so that the clock can be read on another thread while a test moves it.
    std::atomic<int> minutesLater{0};
};

TEST_F(RemoteConfigClientTest, AFetchWithinTheCacheExpirationIsServedFromTheCache) {
    EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 1);

    // The cached answer is 10 minutes old, within the hour, so the fetch completes without a
    // request and the fetch time stays where it was. At 61 minutes the hour is over and a second
    // request goes out.
    minutesLater = 10;
    EXPECT_EQ(fetch(std::chrono::hours(1)), FetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(client().info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(client().info().fetchTime, kStart);

    minutesLater = 61;
    EXPECT_EQ(fetch(std::chrono::hours(1)), FetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 2);
    EXPECT_EQ(client().info().fetchTime, kStart + std::chrono::minutes(61));
}

TEST_F(RemoteConfigClientTest, ValuesSurviveARestart) {
    ASSERT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);
    // A fetch alone changes nothing that getValue() serves; the values wait for activate().
    EXPECT_EQ(client().getValue("adInterval").source(), ValueSource::Static);
    ASSERT_TRUE(activate());
    EXPECT_FALSE(activate()); // nothing newer to activate

    ConfigAnswerServer::Answer next;
    next.body = R"({"adInterval": 90})";
    server.answer(next);
    minutesLater = 5;
    ASSERT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);

    // A restart: the active values are there at once, the fetched ones wait for activation.
    configure();
    // The status starts anew with the app, while the time of the last fetch comes from the cache.
    // Both sets of values are in the file: 45 as active and 90 as fetched, so activating needs no
    // third request.
    EXPECT_EQ(client().info().lastFetchStatus, LastFetchStatus::Pending);
    EXPECT_EQ(client().info().fetchTime, kStart + std::chrono::minutes(5));
    EXPECT_EQ(client().getValue("adInterval").source(), ValueSource::Remote);
    EXPECT_EQ(client().getValue("adInterval").longValue(), 45);
    EXPECT_TRUE(activate());
    EXPECT_EQ(client().getValue("adInterval").longValue(), 90);
    EXPECT_EQ(client().getValue("absent").source(), ValueSource::Static);
    EXPECT_EQ(server.hits(), 2);
}

TEST_F(RemoteConfigClientTest, AnUnreadableCacheIsIgnoredWithAWarning) {
    std::ofstream(folder / "remote-config.json") << "{ not json";
    Log::clearRecent();
    configure();
    EXPECT_TRUE(Log::contains(Log::Level::Warning, "is unreadable"));
    EXPECT_EQ(client().getValue("adInterval").source(), ValueSource::Static);
    // A broken cache counts as no cache: even with an hour's expiration the client has to ask.
    EXPECT_EQ(fetch(std::chrono::hours(1)), FetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 1);
}

// Each case leaves something at the cache's path that cannot be read as a file.
const std::vector<std::pair<const char*, void (*)(const std::filesystem::path&)>> kUnreadablePaths{
    {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
    {"a named pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
    {"a symlink loop",
     [](const std::filesystem::path& path) { std::filesystem::create_symlink(path, path); }},
};

TEST_F(RemoteConfigClientTest, ACacheThatIsNoRegularFileIsSkippedWithAWarningWithoutWaiting) {
    for (const auto& [what, make] : kUnreadablePaths) {
        SCOPED_TRACE(what);
        // The case before queued its cache's write: it lands before this case's path is made.
        engine::WriteQueue::instance().drain();
        // remove_all() also takes the folder of the first case, removes a link rather than its
        // target, and accepts that nothing is there.
        std::filesystem::remove_all(folder / "remote-config.json");
        make(folder / "remote-config.json");
        Log::clearRecent();
        configure();
        EXPECT_TRUE(Log::contains(Log::Level::Warning, "is unreadable"));
        EXPECT_EQ(client().getValue("adInterval").source(), ValueSource::Static);
        EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);
        // The fetched values are not written over it: it is left as it is.
        engine::WriteQueue::instance().drain();
        // Asks about the entry itself without following it, which the symlink loop needs.
        EXPECT_FALSE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(folder / "remote-config.json")));
    }
}

// The cache is written beside itself and renamed into place: a named pipe where that file goes
// makes the fetch neither wait nor fail; the cache is not written, with a warning.
TEST_F(RemoteConfigClientTest, APipeWhereTheCacheIsWrittenMakesNoWait) {
    const std::filesystem::path partial = folder / "remote-config.json.partial";
    ASSERT_EQ(mkfifo(partial.c_str(), 0644), 0);
    Log::clearRecent();
    EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);
    // The cache is written on the write queue's thread.
    engine::WriteQueue::instance().drain();
    EXPECT_TRUE(Log::contains(Log::Level::Warning, "could not be written"));
    EXPECT_FALSE(std::filesystem::exists(folder / "remote-config.json"));
    // Zero because nothing was activated, not because the fetch went wrong.
    EXPECT_EQ(client().getValue("adInterval").longValue(), 0);
    // With the pipe gone the next fetch writes the cache: one failed write does not switch it off.
    std::filesystem::remove(partial);
    EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);
    engine::WriteQueue::instance().drain();
    EXPECT_TRUE(std::filesystem::exists(folder / "remote-config.json"));
}

// A service's "Retry-After" is kept with the cache: the next start does not ask before it ends.
TEST_F(RemoteConfigClientTest, AServicesRetryAfterSurvivesARestart) {
    // 600 seconds from minute 0 end at minute 10. At minute 5 a restarted client still refuses
    // without asking; at minute 11 the wait is over and the second request goes out.
    ConfigAnswerServer::Answer busy;
    busy.status = 429;
    busy.headers = {{"Retry-After", "600"}};
    server.answer(busy);
    EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Faulted);
    EXPECT_EQ(server.hits(), 1);

    minutesLater = 5;
    configure();
    EXPECT_EQ(client().info().throttledEndTime, kStart + std::chrono::minutes(10));
    EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Faulted);
    // A refusal and a faulted request look alike to the caller, so the unchanged count is what
    // shows that nothing was sent.
    EXPECT_EQ(server.hits(), 1);

    ConfigAnswerServer::Answer fine;
    fine.body = R"({"adInterval": 45})";
    server.answer(fine);
    minutesLater = 11;
    configure();
    EXPECT_EQ(fetch(std::chrono::seconds(0)), FetchOutcome::Completed);
    EXPECT_EQ(server.hits(), 2);
}

TEST(RemoteConfigAddress, TheCommandLineThenTheEnvironmentThenTheAuthoredAddress) {
    struct Case {
        std::optional<std::string> commandLine;
        // nullptr leaves the variable unset and "" sets it empty; both have to fall through to the
        // authored address.
        const char* environment;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"https://cli.example/config", "https://env.example/config", "https://cli.example/config"},
        {std::nullopt, "https://env.example/config", "https://env.example/config"},
        {std::nullopt, "", "https://authored.example/config"},
        {std::nullopt, nullptr, "https://authored.example/config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.environment)
            setenv("BINGO_REMOTE_CONFIG_URL", c.environment, 1);
        else
            unsetenv("BINGO_REMOTE_CONFIG_URL");
        EXPECT_EQ(RemoteConfigClient::resolveAddress("https://authored.example/config", c.commandLine),
                  c.expected);
    }
    // The variable would otherwise stay set for later tests in the process.
    unsetenv("BINGO_REMOTE_CONFIG_URL");
}

} // namespace
