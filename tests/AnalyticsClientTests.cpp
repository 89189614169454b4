#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/RestrictedSqliteVfs.h"
#include "tests/support/RunFramesUntil.h"
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using engine::AnalyticsClient;
using engine::AnalyticsDependencyResult;
using engine::AnalyticsDependencyStatus;
using engine::AnalyticsSettings;
using engine::Log;

// A collector on loopback: records every body posted to /collect and answers each request with
// the next planned status (200 once the plan is used up), after an optional stall.
class Collector {
public:
    struct Answer {
        int status = 200;
        double stallSeconds = 0;
    };

    Collector() {
        server.routes().Post("/collect",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 Answer answer;
                                 {
                                     std::lock_guard lock(mutex);
                                     bodies.push_back(nlohmann::json::parse(request.body));
                                     if (!plan.empty()) {
                                         answer = plan.front();
                                         plan.pop_front();
                                     }
                                 }
                                 server.stall(answer.stallSeconds);
                                 response.status = answer.status;
                                 response.set_content("{}", "application/json");
                             });
        server.start();
        // A server stopped before its thread listens would never stop: wait until it does.
        while (!server.routes().is_running())
            std::this_thread::sleep_for(1ms);
    }

    void planAnswers(std::initializer_list<Answer> answers) {
        std::lock_guard lock(mutex);
        plan.insert(plan.end(), answers);
    }
    std::vector<nlohmann::json> received() const {
        std::lock_guard lock(mutex);
        return bodies;
    }
    std::string url() const { return server.url("/collect"); }

private:
    mutable std::mutex mutex;
    std::vector<nlohmann::json> bodies;
    std::deque<Answer> plan;
    testsupport::LoopbackServer server;
};

// The names of every event in the bodies, in the order they arrived.
std::vector<std::string> namesIn(const std::vector<nlohmann::json>& bodies) {
    std::vector<std::string> names;
    for (const nlohmann::json& body : bodies)
        for (const nlohmann::json& event : body.at("events"))
            names.push_back(event.at("name"));
    return names;
}

AnalyticsDependencyResult check(AnalyticsClient& client) {
    std::promise<AnalyticsDependencyResult> outcome;
    client.checkAndFixDependenciesAsync(
        [&](const AnalyticsDependencyResult& result) { outcome.set_value(result); });
    return outcome.get_future().get();
}

// A client on a queue in a scratch folder whose retries run on a clock the test moves by hand.
class AnalyticsClientTest : public ::testing::Test {
protected:
    AnalyticsClientTest() { Log::clearRecent(); }

    AnalyticsSettings settings(std::string address) {
        AnalyticsSettings result;
        result.collectorUrl = std::move(address);
        result.queueFile = queueFile;
        result.clock = [this] { return now; };
        return result;
    }

    // Configures and checks `client`, then enables collection.
    void start(AnalyticsClient& client, AnalyticsSettings chosen) {
        client.configure(std::move(chosen));
        const AnalyticsDependencyResult result = check(client);
        ASSERT_EQ(result.outcome, AnalyticsDependencyResult::Outcome::Completed) << result.failure;
        client.setAnalyticsCollectionEnabled(true);
    }

    // Starts an upload if one is due and runs frames until its answer has been handled. False
    // when no upload was due.
    bool uploadOnce(AnalyticsClient& client) {
        client.poll();
        if (!client.uploading())
            return false;
        EXPECT_TRUE(testsupport::runFramesUntil(engine, [&] { return !client.uploading(); }));
        return true;
    }

    engine::Engine engine;
    testsupport::ScratchFolder folder;
    std::filesystem::path queueFile = folder / "analytics.sqlite3";
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    Collector collector;
};

TEST_F(AnalyticsClientTest, AcceptedBatchesArriveInOrderAndLeaveTheQueue) {
    AnalyticsClient client;
    AnalyticsSettings chosen = settings(collector.url());
    chosen.batchSize = 2;
    start(client, std::move(chosen));
    for (const char* name : {"app_open", "Bingo_Game_Start_1", "WatchVideo_ExtraTime",
                             "Bingo_Game_Finished_1", "UnlockedBackgrounds_Day3"})
        client.logEvent(name);

    while (uploadOnce(client)) {
    }

    const auto bodies = collector.received();
    ASSERT_EQ(bodies.size(), 3u) << "batches of two: 2 + 2 + 1";
    EXPECT_EQ(namesIn(bodies),
              (std::vector<std::string>{"app_open", "Bingo_Game_Start_1", "WatchVideo_ExtraTime",
                                        "Bingo_Game_Finished_1", "UnlockedBackgrounds_Day3"}));
    const nlohmann::json& first = bodies[0]["events"][0];
    EXPECT_TRUE(std::regex_match(first.at("time").get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << first.dump();
    const std::string session = first.at("session");
    EXPECT_EQ(session.size(), 32u);
    EXPECT_EQ(bodies[2]["events"][0]["session"], session) << "one session for the whole run";
    EXPECT_EQ(client.queuedCount(), 0u);
    EXPECT_EQ(client.describe()["uploaded"], 5);
}

TEST_F(AnalyticsClientTest, FailedUploadsKeepEveryEventAndAreRetriedAfterTwoSeconds) {
    struct Case {
        const char* what;
        Collector::Answer answer;
        bool unreachable;
        const char* logged;
    };
    const std::vector<Case> cases{
        {"refused with 503", {503, 0}, false, "HTTP 503"},
        {"refused with 400", {400, 0}, false, "HTTP 400"},
        {"answered 304, which is no acceptance", {304, 0}, false, "HTTP 304"},
        {"timed out", {200, 2.0}, false, "failed"},
        {"unreachable", {}, true, "failed"},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.what);
        testsupport::ScratchFolder caseFolder;
        Log::clearRecent();
        const std::string address = tried.unreachable
                                        ? "http://user:secret@127.0.0.1:" +
                                              std::to_string(testsupport::LoopbackServer::closedPort()) +
                                              "/collect?token=hidden"
                                        : collector.url();
        if (!tried.unreachable)
            collector.planAnswers({tried.answer});
        AnalyticsClient client;
        AnalyticsSettings chosen = settings(address);
        chosen.queueFile = caseFolder / "analytics.sqlite3";
        chosen.uploadTimeout = 300ms;
        start(client, std::move(chosen));
        client.logEvent("Bingo_Game_Start_1");
        client.logEvent("Bingo_Game_Finished_1");

        ASSERT_TRUE(uploadOnce(client));
        EXPECT_EQ(client.queuedCount(), 2u);
        EXPECT_TRUE(Log::contains(Log::Level::Warning, tried.logged));
        for (const Log::Line& line : Log::recentLines()) {
            EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("hidden"), std::string::npos) << line.text;
        }

        now += 1999ms;
        EXPECT_FALSE(uploadOnce(client)) << "still backing off";
        now += 1ms;
        if (tried.unreachable) {
            EXPECT_TRUE(uploadOnce(client));
            EXPECT_EQ(client.queuedCount(), 2u);
            continue;
        }
        const std::size_t before = collector.received().size();
        ASSERT_TRUE(uploadOnce(client));
        EXPECT_EQ(client.queuedCount(), 0u);
        const auto bodies = collector.received();
        ASSERT_EQ(bodies.size(), before + 1);
        EXPECT_EQ(namesIn({bodies.back()}),
                  (std::vector<std::string>{"Bingo_Game_Start_1", "Bingo_Game_Finished_1"}));
    }
}

TEST_F(AnalyticsClientTest, BackOffDoublesUpToFiveMinutesAndStartsOverAfterAnAcceptedUpload) {
    collector.planAnswers({{503}, {503}, {503}, {503}, {503}, {503}, {503}, {503}, {503}, {503}});
    AnalyticsClient client;
    start(client, settings(collector.url()));
    client.logEvent("Bingo_Game_Start_1");
    ASSERT_TRUE(uploadOnce(client));

    std::vector<std::chrono::seconds> waited;
    while (client.queuedCount() > 0) {
        const auto failedAt = now;
        // Step through the wait a second at a time: no upload may start before it is over.
        do {
            now += 1s;
        } while (!uploadOnce(client));
        waited.push_back(std::chrono::duration_cast<std::chrono::seconds>(now - failedAt));
    }
    EXPECT_EQ(waited, (std::vector<std::chrono::seconds>{2s, 4s, 8s, 16s, 32s, 64s, 128s, 256s, 300s, 300s}));

    collector.planAnswers({{503}});
    client.logEvent("Bingo_Game_Finished_1");
    ASSERT_TRUE(uploadOnce(client));
    now += 1999ms;
    EXPECT_FALSE(uploadOnce(client));
    now += 1ms;
    EXPECT_TRUE(uploadOnce(client)) << "an accepted upload starts the back-off over at two seconds";
}

// The child half of the kill test below, run in a process of its own: a fork of this test
// process would inherit locks held by its other threads (the collector, the worker).
TEST(AnalyticsClientChild, LogsAnEventAndIsKilled) {
    const char* queue = std::getenv("BINGO_TEST_ANALYTICS_QUEUE");
    if (!queue)
        GTEST_SKIP() << "runs only as the child of the kill test";
    AnalyticsClient doomed;
    AnalyticsSettings chosen;
    chosen.queueFile = queue; // no collector: the event stays queued until the process dies
    doomed.configure(std::move(chosen));
    if (check(doomed).outcome != AnalyticsDependencyResult::Outcome::Completed)
        _exit(3);
    doomed.setAnalyticsCollectionEnabled(true);
    doomed.logEvent("Bingo_Game_Start_7");
    raise(SIGKILL);
    _exit(4);
}

TEST_F(AnalyticsClientTest, QueuedEventSurvivesTheProcessBeingKilledBeforeItsUpload) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back("BINGO_TEST_ANALYTICS_QUEUE=" + queueFile.string());
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    std::string filter = "--gtest_filter=AnalyticsClientChild.LogsAnEventAndIsKilled";
    std::string self = "/proc/self/exe";
    char* arguments[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environmentPointers.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    std::ostringstream listed;
    std::ostringstream errors;
    EXPECT_EQ(AnalyticsClient::printQueue(queueFile, listed, errors), 0) << errors.str();
    EXPECT_NE(listed.str().find("\"name\":\"Bingo_Game_Start_7\""), std::string::npos) << listed.str();

    AnalyticsClient reopened;
    start(reopened, settings(collector.url()));
    EXPECT_EQ(reopened.queuedCount(), 1u);
    ASSERT_TRUE(uploadOnce(reopened));
    EXPECT_EQ(namesIn(collector.received()), (std::vector<std::string>{"Bingo_Game_Start_7"}));
    EXPECT_EQ(reopened.queuedCount(), 0u);
}

TEST_F(AnalyticsClientTest, EventsWaitInMemoryUntilTheQueueIsOpenAndCollectionEnabled) {
    AnalyticsClient client;
    client.configure(settings(""));
    client.logEvent("first");
    ASSERT_EQ(check(client).outcome, AnalyticsDependencyResult::Outcome::Completed);
    client.logEvent("second");
    EXPECT_EQ(client.queuedCount(), 2u);
    std::ostringstream listed;
    std::ostringstream errors;
    AnalyticsClient::printQueue(queueFile, listed, errors);
    EXPECT_EQ(listed.str(), "") << "not collecting yet: nothing is written";

    client.setAnalyticsCollectionEnabled(true);
    client.logEvent("third");
    EXPECT_EQ(AnalyticsClient::printQueue(queueFile, listed, errors), 0) << errors.str();
    std::vector<std::string> names;
    std::istringstream lines(listed.str());
    for (std::string line; std::getline(lines, line);)
        names.push_back(nlohmann::json::parse(line).at("name"));
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(client.queuedEvents(2).size(), 2u);
}

TEST_F(AnalyticsClientTest, EventsLoggedFromManyThreadsAreAllQueuedOnce) {
    AnalyticsClient client;
    start(client, settings(""));
    std::vector<std::thread> loggers;
    for (int thread = 0; thread < 8; ++thread)
        loggers.emplace_back([&client, thread] {
            for (int event = 0; event < 50; ++event)
                client.logEvent("thread" + std::to_string(thread) + "_" + std::to_string(event));
        });
    for (std::thread& logger : loggers)
        logger.join();

    std::set<std::string> names;
    for (const engine::AnalyticsEvent& event : client.queuedEvents())
        names.insert(event.name);
    EXPECT_EQ(client.queuedCount(), 400u);
    EXPECT_EQ(names.size(), 400u);
}

// Text, or another program's database (the same rule as for the settings and the records): moved
// aside, never adopted.
TEST_F(AnalyticsClientTest, UnusableQueueFileIsMovedAsideAndReplaced) {
    for (const bool database : {false, true}) {
        SCOPED_TRACE(database ? "another program's database" : "not a database");
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        Log::clearRecent();
        if (database) {
            sqlite3* other = nullptr;
            sqlite3_open(queueFile.c_str(), &other);
            sqlite3_exec(other, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)", nullptr, nullptr,
                         nullptr);
            sqlite3_close(other);
        } else {
            std::ofstream(queueFile, std::ios::binary)
                << "this is not a database, just some text long enough to be read";
        }
        AnalyticsClient client;
        start(client, settings(""));
        client.logEvent("after");

        EXPECT_TRUE(Log::contains(Log::Level::Error, "moved it aside"));
        EXPECT_EQ(client.queuedCount(), 1u);
        bool aside = false;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            aside = aside || entry.path().filename().string().starts_with("analytics.sqlite3.corrupt-");
        EXPECT_TRUE(aside);
        client.shutdown();
    }
}

TEST_F(AnalyticsClientTest, AnEmptyQueueFileIsSaidAndBecomesAQueue) {
    std::ofstream(queueFile, std::ios::binary).flush();
    AnalyticsClient client;
    start(client, settings(""));
    client.logEvent("after");

    EXPECT_TRUE(Log::contains(Log::Level::Warning, "is empty"));
    EXPECT_EQ(client.queuedCount(), 1u);
}

TEST_F(AnalyticsClientTest, CheckFaultsWhenTheQueueCannotBeOpened) {
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    AnalyticsClient client;
    AnalyticsSettings chosen = settings("");
    chosen.queueFile = folder / "blocker" / "analytics.sqlite3";
    client.configure(std::move(chosen));

    const AnalyticsDependencyResult result = check(client);
    EXPECT_EQ(result.outcome, AnalyticsDependencyResult::Outcome::Faulted);
    EXPECT_NE(result.failure.find("cannot open the event queue"), std::string::npos) << result.failure;
}

// A queue that is sound but cannot be opened (unreadable to the process) is left as it is.
TEST_F(AnalyticsClientTest, AQueueThatCannotBeOpenedIsNeverMovedAside) {
    {
        AnalyticsClient client;
        start(client, settings(""));
        client.logEvent("kept");
        client.shutdown();
    }
    std::ifstream before(queueFile, std::ios::binary);
    const std::string original((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(original.empty());

    AnalyticsClient client;
    client.configure(settings(""));
    {
        testsupport::RestrictedSqliteVfs unreadable(
            testsupport::RestrictedSqliteVfs::Restriction::Unreadable);
        const AnalyticsDependencyResult result = check(client);
        EXPECT_EQ(result.outcome, AnalyticsDependencyResult::Outcome::Faulted);
        EXPECT_NE(result.failure.find("cannot open the event queue"), std::string::npos) << result.failure;
    }
    client.shutdown();

    EXPECT_FALSE(Log::contains(Log::Level::Error, "moved it aside"));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("analytics.sqlite3.corrupt-"));
    std::ifstream after(queueFile, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
              original);
}

// A link at the queue's place is not followed: the file it points to is never written (nor
// emptied by "Delete my data", which empties the open queue in place).
TEST_F(AnalyticsClientTest, AQueueThatIsALinkOutOfTheFolderIsNotFollowed) {
    testsupport::ScratchFolder outside;
    const std::filesystem::path target = outside / "someone-elses.sqlite3";
    {
        AnalyticsClient client;
        AnalyticsSettings chosen = settings("");
        chosen.queueFile = target;
        start(client, std::move(chosen));
        client.logEvent("theirs");
        client.shutdown();
    }
    std::filesystem::create_symlink(target, queueFile);
    const std::string original = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    AnalyticsClient client;
    client.configure(settings(""));
    const AnalyticsDependencyResult result = check(client);
    EXPECT_EQ(result.outcome, AnalyticsDependencyResult::Outcome::Faulted);
    EXPECT_NE(result.failure.find("symbolic link"), std::string::npos) << result.failure;
    client.setAnalyticsCollectionEnabled(true);
    client.logEvent("ours");
    client.discardQueued();
    client.shutdown();
    std::ifstream after(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()),
              original);
    EXPECT_TRUE(std::filesystem::is_symlink(queueFile));
}

TEST_F(AnalyticsClientTest, UnusableSettingsAreReplacedAndReported) {
    struct Case {
        const char* what;
        std::function<void(AnalyticsSettings&)> spoil;
    };
    const std::vector<Case> cases{
        {"a collector that is not http",
         [](AnalyticsSettings& s) { s.collectorUrl = "ftp://127.0.0.1/collect"; }},
        {"an empty batch", [](AnalyticsSettings& s) { s.batchSize = 0; }},
        {"a longest delay below the first",
         [](AnalyticsSettings& s) {
             s.firstRetryDelay = 10s;
             s.longestRetryDelay = 1s;
         }},
    };
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.what);
        testsupport::ScratchFolder caseFolder;
        Log::clearRecent();
        AnalyticsClient client;
        AnalyticsSettings chosen = settings(collector.url());
        chosen.queueFile = caseFolder / "analytics.sqlite3";
        tried.spoil(chosen);
        client.configure(std::move(chosen));
        const AnalyticsDependencyResult result = check(client);
        EXPECT_EQ(result.outcome, AnalyticsDependencyResult::Outcome::Completed);
        EXPECT_EQ(result.status, AnalyticsDependencyStatus::InvalidSettings);
        EXPECT_TRUE(Log::contains(Log::Level::Warning, "Analytics"));
    }
}

TEST_F(AnalyticsClientTest, EventNamesOutsideTheRulesAreRefused) {
    AnalyticsClient client;
    start(client, settings(""));
    const std::vector<std::pair<std::string, bool>> cases{
        {"Bingo_Game_Start_1", true},
        {std::string(100, 'n'), true},
        {"", false},
        {std::string(101, 'n'), false},
        {"bad\xff", false},
    };
    std::size_t accepted = 0;
    for (const auto& [name, valid] : cases) {
        SCOPED_TRACE(name.size());
        client.logEvent(name);
        accepted += valid ? 1 : 0;
        EXPECT_EQ(client.queuedCount(), accepted);
    }
}

TEST(AnalyticsCollectorAddress, CommandLineBeatsEnvironmentBeatsAuthored) {
    struct Case {
        const char* environment;
        std::optional<std::string> commandLine;
        const char* expected;
    };
    const std::vector<Case> cases{
        {nullptr, std::nullopt, "https://authored.example/c"},
        {"", std::nullopt, "https://authored.example/c"},
        {"http://env.example/c", std::nullopt, "http://env.example/c"},
        {"http://env.example/c", "http://flag.example/c", "http://flag.example/c"},
        {nullptr, "", ""},
    };
    for (const Case& tried : cases) {
        if (tried.environment)
            setenv("BINGO_ANALYTICS_URL", tried.environment, 1);
        else
            unsetenv("BINGO_ANALYTICS_URL");
        EXPECT_EQ(AnalyticsClient::collectorAddress("https://authored.example/c", tried.commandLine),
                  tried.expected);
    }
    unsetenv("BINGO_ANALYTICS_URL");
}

} // namespace
