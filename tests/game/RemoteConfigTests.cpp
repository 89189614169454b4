/*
 * Runs the remote-config manager's start-up against a local server and checks the values it ends
 * with, the lines it logs and how often the server was asked. A test sets the server's answer
 * first, then creates a StartUp, which configures the process-wide client before adding the
 * manager, and then runs frames until a closing log line appears. The log therefore serves both as
 * the signal that start-up has ended and as the record of the path it took. The client's clock is
 * fixed, so times in the log can be compared exactly.
 */
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/RemoteConfigClient.h"
#include "services/RemoteConfigManager.h"
#include "tests/support/ConfigAnswerServer.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using testsupport::ConfigAnswerServer;
using Answer = testsupport::ConfigAnswerServer::Answer;

namespace {

using Clock = std::chrono::system_clock;

// The wall clock of every test: 2026-12-01 10:00:00 UTC.
const Clock::time_point kNow =
    std::chrono::sys_days(std::chrono::year(2026) / 12 / 1) + std::chrono::hours(10);

// The delay is in seconds, unlike the client's timeout, which is in milliseconds. No headers are
// set; retryAfter() below adds its own.
Answer answer(int status, std::string body, double delay = 0) {
    Answer result;
    result.status = status;
    result.body = std::move(body);
    result.delay = delay;
    return result;
}

// The body is a valid JSON object, so it is the status 429 and not an unreadable answer that makes
// the client report throttling.
Answer retryAfter(const std::string& value) {
    Answer result = answer(429, "{}");
    result.headers = {{"Retry-After", value}};
    return result;
}

// A start-up whose address check passes opens with these two lines. An unusable address produces
// neither of them.
const std::vector<std::string> kStartOfFetch{"Remote config ready!", "Fetching data..."};

// The start-up object with its manager against a service at `address`: its own engine, a fresh
// client configuration with an empty data folder, and an empty log.
class StartUp {
public:
    // The timeout bounds the whole request; tests shorten it to see a slow answer fail without
    // waiting for it.
    explicit StartUp(const std::string& address,
                     std::chrono::milliseconds totalTimeout = std::chrono::milliseconds(10000)) {
        // Cleared before the manager exists, because runToEnd() looks through the log and would
        // stop at once on a closing line from an earlier start-up.
        Log::clearRecent();
        RemoteConfigSettings settings;
        settings.address = address;
        // The folder is new for each StartUp, so values cached in an earlier case cannot pass for
        // fetched ones.
        settings.cacheFile = folder / "remote-config.json";
        settings.http.totalTimeout = totalTimeout;
        settings.clock = [] { return kNow; };
        // The client has to be configured before the manager is added, since the manager's
        // start-up checks and uses whatever configuration the client then has.
        RemoteConfigClient::instance().configure(std::move(settings));
        manager = &engine.sceneRoot().createChild("StartUp").addComponent<RemoteConfigManager>();
    }

    // Runs frames until the manager has written the last line of its start-up.
    bool runToEnd() {
        // Each text ends a different path: both values read, a value that cannot be converted,
        // throttling, another failure, a cancelled fetch, and an unusable address. A new ending in
        // the manager needs a line here, or the wait will not recognise it. Clear the log before
        // calling this a second time.
        return testsupport::runFramesUntil(engine, [] {
            return Log::contains(Log::Level::Info, "All data was obtained") ||
                   Log::contains(Log::Level::Error, "Error in ShowData") ||
                   Log::contains(Log::Level::Info, "Fetch throttled until") ||
                   Log::contains(Log::Level::Info, "Fetch failed for unknown reason") ||
                   Log::contains(Log::Level::Info, "still pending") ||
                   Log::contains(Log::Level::Error, "Could not resolve");
        });
    }

    // The info lines, which only the manager writes here.
    static std::vector<std::string> infoLines() {
        std::vector<std::string> lines;
        for (const Log::Line& line : Log::recentLines())
            if (line.level == Log::Level::Info)
                lines.push_back(line.text);
        return lines;
    }

    // Puts the two opening lines before the given ones, so a test lists just what follows the
    // start of the fetch.
    static std::vector<std::string> startThen(std::vector<std::string> rest) {
        std::vector<std::string> lines = kStartOfFetch;
        lines.insert(lines.end(), rest.begin(), rest.end());
        return lines;
    }

    // Destroyed last, after the engine and the manager it owns, so the cache folder outlives both.
    // The manager pointer is borrowed from the scene.
    testsupport::ScratchFolder folder;
    Engine engine;
    RemoteConfigManager* manager = nullptr;
};

class RemoteConfigTest : public ::testing::Test {
protected:
    ConfigAnswerServer server;
};

TEST_F(RemoteConfigTest, FetchesActivatesAndHoldsBothValues) {
    // The key "unused" shows that a value the manager does not know is ignored without a log line.
    server.answer(answer(200, R"({"showAd": true, "adInterval": 45, "unused": "x"})"));
    StartUp startUp(server.url());
    ASSERT_TRUE(startUp.runToEnd());

    RemoteConfigManager& manager = *startUp.manager;
    // The static handle must refer to the manager of this start-up and not to one from an earlier
    // test.
    EXPECT_EQ(RemoteConfigManager::instance.get(), &manager);
    EXPECT_EQ(manager.dependencyStatus, DependencyStatus::Available);
    EXPECT_TRUE(manager.showAd);
    EXPECT_EQ(manager.adInterval, 45);
    // The whole sequence is compared, so the order is checked too: the fetch completes, the data
    // is activated, and then the values are shown.
    EXPECT_EQ(
        StartUp::infoLines(),
        StartUp::startThen({"<color=Blue>Fetch completed successfully!</color>",
                            "Remote data loaded and ready for use. Last fetch time 2026-12-01 10:00:00 UTC.",
                            "inside Show Data", "<color=Green>Show Ad:</color> True",
                            "<color=Green>Ad Interval:</color> 45",
                            "All data was obtained from the remote config service"}));
    // After a success the failure reason reads "Invalid", which here means that there is no
    // failure to report.
    EXPECT_EQ(manager.inspect(), (nlohmann::json{{"showAd", true},
                                                 {"adInterval", 45},
                                                 {"lastFetchStatus", "Success"},
                                                 {"lastFetchFailureReason", "Invalid"}}));
    // One start-up sends exactly one request.
    EXPECT_EQ(server.hits(), 1);
}

TEST_F(RemoteConfigTest, ConvertsBothValuesOrLogsWhyItCannot) {
    struct Case {
        std::string body;
        bool showAd;
        std::int64_t adInterval;
        std::string error; // the "Error in ShowData: " line, or empty when both values read
    };
    // The two messages quote the value as JSON, so a string appears in quotation marks and a
    // number without them. That tells "12s" as text from 1.5 as a number.
    const std::string notBoolean =
        "which is not a boolean (true/false, yes/no, on/off or 1/0, in any letter case)";
    const std::string notInteger = "which is not a 64-bit integer (a JSON integer or a decimal string from "
                                   "-9223372036854775808 to 9223372036854775807)";
    // showAd is read before adInterval. With "maybe" and 7 the first read fails, so the interval
    // stays 0; with true and "12s" the flag is already stored and stays true. Nothing is trimmed
    // or rounded: " 7" and 1.5 are refused. 9223372036854775807 is the largest value that fits,
    // and one more is refused, as is 18446744073709551615, which would become -1 if it were
    // squeezed into 64 signed bits.
    const std::vector<Case> cases{
        {R"({"showAd": "YES", "adInterval": "120"})", true, 120, ""},
        {R"({"showAd": "Off", "adInterval": -5})", false, -5, ""},
        {R"({"showAd": 1, "adInterval": "9223372036854775807"})", true, 9223372036854775807, ""},
        {R"({"showAd": "0", "adInterval": "-9223372036854775808"})", false, INT64_MIN, ""},
        // Neither key: the static values read as false and 0.
        {R"({})", false, 0, ""},
        // A failed read ends ShowData: what was stored before it stays.
        {R"({"showAd": "maybe", "adInterval": 7})", false, 0, R"("showAd" is "maybe", )" + notBoolean},
        {R"({"showAd": 2, "adInterval": 7})", false, 0, R"("showAd" is 2, )" + notBoolean},
        {R"({"showAd": true, "adInterval": "12s"})", true, 0, R"("adInterval" is "12s", )" + notInteger},
        {R"({"showAd": true, "adInterval": 1.5})", true, 0, R"("adInterval" is 1.5, )" + notInteger},
        {R"({"showAd": true, "adInterval": " 7"})", true, 0, R"("adInterval" is " 7", )" + notInteger},
        {R"({"showAd": true, "adInterval": "9223372036854775808"})", true, 0,
         R"("adInterval" is "9223372036854775808", )" + notInteger},
        {R"({"showAd": true, "adInterval": 18446744073709551615})", true, 0,
         R"("adInterval" is 18446744073709551615, )" + notInteger},
        {R"({"showAd": true, "adInterval": false})", true, 0, R"("adInterval" is false, )" + notInteger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        server.answer(answer(200, c.body));
        // Each case gets a new manager and an empty cache, so the expected false and 0 are
        // starting values and not leftovers.
        StartUp startUp(server.url());
        ASSERT_TRUE(startUp.runToEnd());
        EXPECT_EQ(startUp.manager->showAd, c.showAd);
        EXPECT_EQ(startUp.manager->adInterval, c.adInterval);
        if (c.error.empty()) {
            EXPECT_FALSE(Log::contains(Log::Level::Error, "Error in ShowData"));
            const auto lines = StartUp::infoLines();
            // Counted rather than searched for, so a value that was shown twice would fail as
            // well.
            EXPECT_EQ(
                std::count(lines.begin(), lines.end(),
                           std::string("<color=Green>Show Ad:</color> ") + (c.showAd ? "True" : "False")),
                1);
            EXPECT_EQ(std::count(lines.begin(), lines.end(),
                                 "<color=Green>Ad Interval:</color> " + std::to_string(c.adInterval)),
                      1);
        } else {
            const auto lines = Log::recentLines();
            // The error has to be the last line of all: once a read fails, nothing more may be
            // reported, and certainly not that all data was obtained.
            EXPECT_EQ(lines.back().level, Log::Level::Error);
            EXPECT_EQ(lines.back().text, "Error in ShowData: " + c.error);
        }
    }
}

TEST_F(RemoteConfigTest, AThrottledFetchLogsItsEndAndActivatesNothing) {
    struct Case {
        // No value means that the answer has no Retry-After header at all, which differs from a
        // header that cannot be read.
        std::optional<std::string> retryAfter;
        std::string until;
    };
    // The clock stands at 10:00, so 120 seconds gives 10:02, and a later date is taken as it is. A
    // past date, a missing header and an unreadable one all give 10:00, so the period ends at
    // once. The number with 23 digits must not overflow; it is held to one day and gives 10:00 on
    // the next.
    const std::vector<Case> cases{
        {"120", "2026-12-01 10:02:00 UTC"},
        {"Tue, 01 Dec 2026 11:30:00 GMT", "2026-12-01 11:30:00 UTC"},
        {"Mon, 30 Nov 2026 08:00:00 GMT", "2026-12-01 10:00:00 UTC"}, // already past
        {std::nullopt, "2026-12-01 10:00:00 UTC"},
        {"soon", "2026-12-01 10:00:00 UTC"},
        {"99999999999999999999999", "2026-12-02 10:00:00 UTC"}, // at most a day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retryAfter.value_or("(none)"));
        server.answer(c.retryAfter ? retryAfter(*c.retryAfter) : answer(429, "{}"));
        StartUp startUp(server.url());
        ASSERT_TRUE(startUp.runToEnd());

        EXPECT_EQ(StartUp::infoLines(), StartUp::startThen({"<color=Red>Fetch encountered an error.</color>",
                                                            "Fetch throttled until " + c.until}));
        // The manager keeps its starting values, since a throttled answer has nothing to activate.
        EXPECT_FALSE(startUp.manager->showAd);
        EXPECT_EQ(startUp.manager->adInterval, 0);
        EXPECT_EQ(startUp.manager->inspect()["lastFetchStatus"], "Failure");
        EXPECT_EQ(startUp.manager->inspect()["lastFetchFailureReason"], "Throttled");
    }
}

TEST_F(RemoteConfigTest, AFetchWithinTheThrottlingPeriodIsNotSent) {
    // With the fixed clock at 10:00 the period until 10:02 cannot run out during the test, however
    // long it takes.
    server.answer(retryAfter("120"));
    StartUp startUp(server.url());
    ASSERT_TRUE(startUp.runToEnd());
    ASSERT_EQ(server.hits(), 1);

    // The first fetch left a closing line, and runToEnd() would return on it before the second
    // fetch had ended.
    Log::clearRecent();
    startUp.manager->FetchDataAsync();
    ASSERT_TRUE(startUp.runToEnd());
    // The line about being ready is absent because it belongs to the start-up check, which a
    // direct call to FetchDataAsync() does not repeat. The throttle end is unchanged, so the
    // second attempt did not extend it.
    EXPECT_EQ(StartUp::infoLines(),
              (std::vector<std::string>{"Fetching data...", "<color=Red>Fetch encountered an error.</color>",
                                        "Fetch throttled until 2026-12-01 10:02:00 UTC"}));
    // Still the one request of the start-up: the second attempt was answered by the client itself.
    EXPECT_EQ(server.hits(), 1);
}

TEST_F(RemoteConfigTest, AFaultedAnswerIsLoggedAndPlayGoesOn) {
    struct Case {
        std::string name;
        Answer answer;
        // Compared as the start of the line or less, because several messages go on with details
        // from the parser or the network.
        std::string warning; // how the client's warning starts
        bool unreachable = false;
        std::chrono::milliseconds totalTimeout{10000};
    };
    // 1e999 is too large for a double, so the JSON parser refuses the document as a whole. The
    // huge body is 100011 characters against a limit of 65536. The slow answer is held for 30
    // seconds, far beyond its timeout of 300 milliseconds.
    const std::vector<Case> cases{
        {"server error", answer(500, "oops"), "Remote config fetch failed: HTTP 500"},
        {"not found", answer(404, "{}"), "Remote config fetch failed: HTTP 404"},
        {"not JSON", answer(200, "<html>hello</html>"),
         "Remote config fetch failed: the answer is not JSON: "},
        {"number out of range", answer(200, R"({"adInterval": 1e999})"),
         "Remote config fetch failed: the answer is not JSON: "},
        {"not an object", answer(200, "[1, 2]"),
         "Remote config fetch failed: the answer is a JSON array, not an object"},
        {"huge", answer(200, R"({"pad": ")" + std::string(100000, 'x') + R"("})"),
         "Remote config fetch failed: response larger than 65536 bytes"},
        {"slow", answer(200, "{}", 30), "Remote config fetch failed: timed out", false,
         std::chrono::milliseconds(300)},
        {"unreachable", answer(200, "{}"), "Remote config fetch failed: could not connect", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(c.answer);
        // The unreachable case points at a port with no listener, so the connection itself fails
        // and the answer set above is not used.
        const std::string address =
            c.unreachable
                ? "http://127.0.0.1:" + std::to_string(testsupport::LoopbackServer::closedPort()) + "/config"
                : server.url();
        StartUp startUp(address, c.totalTimeout);
        ASSERT_TRUE(startUp.runToEnd());

        // The manager logs the same lines for all of these faults; the reason is found in the
        // client's warning, which is checked separately.
        EXPECT_EQ(StartUp::infoLines(), StartUp::startThen({"<color=Red>Fetch encountered an error.</color>",
                                                            "Fetch failed for unknown reason"}));
        EXPECT_TRUE(Log::contains(Log::Level::Warning, c.warning));
        EXPECT_FALSE(startUp.manager->showAd);
        EXPECT_EQ(startUp.manager->adInterval, 0);
        EXPECT_EQ(startUp.manager->inspect()["lastFetchStatus"], "Failure");
        EXPECT_EQ(startUp.manager->inspect()["lastFetchFailureReason"], "Error");
        // Frames go on as before.
        startUp.engine.runFrame(1.0 / 60);
    }
}

TEST_F(RemoteConfigTest, WithoutAUsableAddressTheCheckFailsAndNothingIsFetched) {
    struct Case {
        std::string address;
        DependencyStatus status;
        std::string name;
    };
    // An empty address counts as missing, while one with a scheme other than http or https counts
    // as invalid. The log gives the status by name, so each case holds it in both forms.
    const std::vector<Case> cases{
        {"", DependencyStatus::UnavailableMissing, "UnavailableMissing"},
        {"ftp://127.0.0.1/config", DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
        {"file:///etc/passwd", DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        StartUp startUp(c.address);
        ASSERT_TRUE(startUp.runToEnd());
        RemoteConfigClient::instance().cancelPending(); // the check's thread has finished
        EXPECT_EQ(startUp.manager->dependencyStatus, c.status);
        EXPECT_TRUE(
            Log::contains(Log::Level::Error, "Could not resolve all remote config dependencies: " + c.name));
        // Not even the ready line may appear, because the check fails before the fetch is started.
        EXPECT_EQ(StartUp::infoLines(), std::vector<std::string>{});
    }
    EXPECT_EQ(server.hits(), 0);
}

TEST_F(RemoteConfigTest, ACancelledFetchStillReportsTheFetchStatus) {
    // Held back far longer than the test needs, so the fetch is certain to be unfinished when it
    // is cancelled.
    server.answer(answer(200, "{}", 30));
    StartUp startUp(server.url());
    // Waiting for the server to be hit makes sure that a request already on its way is cancelled,
    // not one that has yet to start.
    ASSERT_TRUE(testsupport::runFramesUntil(startUp.engine, [&] { return server.hits() == 1; }));

    RemoteConfigClient::instance().cancelPending();
    ASSERT_TRUE(startUp.runToEnd());
    // Cancelling still runs the manager's completion step. It logs the cancellation and then the
    // fetch status, which is still pending because no answer was ever recorded.
    EXPECT_EQ(StartUp::infoLines(),
              StartUp::startThen({"<color=Yellow>Fetch canceled.</color>",
                                  "<color=Red>Latest Fetch call still pending.</color>"}));
    EXPECT_EQ(startUp.manager->inspect()["lastFetchStatus"], "Pending");
}

TEST_F(RemoteConfigTest, AManagerDestroyedDuringItsFetchHearsNothingMore) {
    // The delay leaves time to destroy the manager between the arrival of the request and the
    // answer.
    server.answer(answer(200, R"({"showAd": true})", 0.3));
    {
        // The end of this scope destroys the engine and its manager while the request is in
        // flight.
        StartUp startUp(server.url());
        ASSERT_TRUE(testsupport::runFramesUntil(startUp.engine, [&] { return server.hits() == 1; }));
    }
    // The static handle must turn empty with its manager instead of pointing at a destroyed
    // object.
    EXPECT_FALSE(RemoteConfigManager::instance);

    // The answer arrives after its engine is gone; a later engine runs frames past it.
    Engine later;
    // Counted after the teardown, so lines written during it do not matter.
    const auto lines = Log::recentLines().size();
    // The answer comes in real time, so the loop sleeps: 60 frames of 10 milliseconds are at least
    // 0.6 seconds, twice the 0.3 seconds for which the answer is held.
    for (int frame = 0; frame < 60; ++frame) {
        later.runFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The count covers all levels, so a late line from the client would fail the test just as one
    // from the manager would.
    EXPECT_EQ(Log::recentLines().size(), lines);
}

} // namespace
