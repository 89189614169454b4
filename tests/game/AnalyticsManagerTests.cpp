/*
 * Runs AnalyticsManager inside a small engine and checks what it leaves in the process-wide
 * AnalyticsClient's queue. The fixture points that client at a queue file in a scratch folder
 * before each test and shuts it down afterwards. A test then adds a manager to a scene, runs a
 * frame where start-up matters, and waits for the log line that reports the outcome before reading
 * the queue. That wait is needed because the check completes on a worker thread. Client, log and
 * GameServices outlive a single test, so the fixture resets them.
 */
#include "core/GameServices.h"
#include "rules/Gametype.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/store/SettingsStore.h"
#include "services/AnalyticsManager.h"
#include "tests/support/GameScreen.h"
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::AnalyticsClient;
using engine::Log;

constexpr double frame = 1.0 / 60;

// Waits for a line that the dependency check's completion writes on its worker thread. False
// after 20 s: a guard against a hung test.
bool waitForLine(Log::Level level, const char* fragment) {
    // sleep_for may oversleep, so 20000 passes of 1 ms make 20 s the shortest time before giving
    // up, not the longest.
    for (int attempt = 0; attempt < 20000; ++attempt) {
        if (Log::contains(level, fragment))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Keeps the queue's order, so comparing with a whole list also checks which event came first and
// that nothing extra was queued.
std::vector<std::string> queuedNames() {
    std::vector<std::string> names;
    for (const engine::AnalyticsEvent& event : AnalyticsClient::instance().queuedEvents())
        names.push_back(event.name);
    return names;
}

// Searches the loaded scene and the kept objects, since a manager may sit under either root. Both
// searches share one vector, so the total relies on the second call appending to it.
int managerCount(engine::Engine& engine) {
    std::vector<AnalyticsManager*> found;
    engine.sceneRoot().getComponentsInChildren(found);
    engine.keptRoot().getComponentsInChildren(found);
    return static_cast<int>(found.size());
}

// The process's analytics client on a queue in a scratch folder, without a collector.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so folder is ready for use here. Clearing the
    // log keeps waitForLine from matching a line of an earlier test.
    AnalyticsManagerTest() {
        Log::clearRecent();
        GameServices::Reset();
        useQueue(folder / "analytics.sqlite3");
    }
    // The body runs before folder is destroyed, so the client is shut down while the directory of
    // its queue still exists.
    ~AnalyticsManagerTest() override {
        AnalyticsClient::instance().shutdown();
        GameServices::Reset();
    }

    static void useQueue(const std::filesystem::path& file) {
        engine::AnalyticsSettings settings;
        settings.queueFile = file;
        AnalyticsClient::instance().configure(settings);
    }

    testsupport::ScratchFolder folder;
};

TEST_F(AnalyticsManagerTest, OneManagerLivesForTheRunAndSendsTheAppOpenEventOnce) {
    engine::Engine engine;
    // The start-up scene holds the manager; loading it again creates a second one.
    engine.registerScene(
        0, [](engine::Object& root) { root.createChild("Analytics").addComponent<AnalyticsManager>(); });
    engine.registerScene(1, [](engine::Object& root) { root.createChild("Menu"); });
    engine.loadScene(0);
    engine.runFrame(frame);
    ASSERT_TRUE(waitForLine(Log::Level::Info, "Analytics initialised"));
    AnalyticsManager* first = AnalyticsManager::instance.get();
    ASSERT_NE(first, nullptr);

    // Scene 0 is loaded twice more, and each load creates another manager. The frames in between
    // give a duplicate time to start or go before the count.
    for (int scene : {1, 0, 1, 0}) {
        engine.loadScene(scene);
        for (int i = 0; i < 3; ++i)
            engine.runFrame(frame);
    }

    EXPECT_EQ(AnalyticsManager::instance.get(), first);
    EXPECT_EQ(managerCount(engine), 1);
    first->LogEvent("Bingo_Game_Start_1");
    EXPECT_EQ(queuedNames(),
              (std::vector<std::string>{std::string(AnalyticsClient::appOpenEvent), "Bingo_Game_Start_1"}));
    int initialised = 0;
    for (const Log::Line& line : Log::recentLines())
        initialised += line.text == "Analytics initialised" ? 1 : 0;
    EXPECT_EQ(initialised, 1) << "a duplicate never starts";

    // Two queued events: the app-open event and the game start logged above.
    const nlohmann::json state = first->inspect();
    EXPECT_EQ(state["queued"], 2);
    EXPECT_EQ(state["lastEvents"].back()["name"], "Bingo_Game_Start_1");
}

TEST_F(AnalyticsManagerTest, FailedCheckIsLoggedAndLaterEventsStillReachTheClient) {
    // The temporary stream creates the file and closes it at the end of the statement. A path
    // below a regular file cannot be opened, so the queue fails whatever the user's permissions.
    std::ofstream(folder / "blocker") << "a file where a folder should be";
    useQueue(folder / "blocker" / "analytics.sqlite3");
    engine::Engine engine;
    AnalyticsManager& manager = engine.sceneRoot().createChild("Analytics").addComponent<AnalyticsManager>();
    engine.runFrame(frame);

    ASSERT_TRUE(
        waitForLine(Log::Level::Error, "Analytics initialisation failed: cannot open the event queue"));
    manager.LogEvent("Bingo_Game_Start_1");
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"Bingo_Game_Start_1"}))
        << "held by the client, no app-open";
    EXPECT_EQ(AnalyticsClient::instance().describe()["collectionEnabled"], false);
}

TEST_F(AnalyticsManagerTest, TheSecondGameEverPlayedSendsItsNumberAlsoInALaterRun) {
    // The first game was played in an earlier run: the store holds its count.
    testsupport::GameScreen screen(Gametype::SingleCardEasy, 7, [] {
        // Stored before the manager and the game start, so the game about to be played counts as 1
        // + 1 = 2, the number in the expected event name.
        engine::SettingsStore::instance().setInt("GameCount", 1);
        engine::Engine::current().sceneRoot().createChild("Analytics").addComponent<AnalyticsManager>();
    });
    screen.runFrames(1);
    ASSERT_TRUE(waitForLine(Log::Level::Info, "Analytics initialised"));

    const std::vector<std::string> names = queuedNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Bingo_Game_Start_2"), 1)
        << ::testing::PrintToString(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(AnalyticsClient::appOpenEvent)), 1);
    EXPECT_FALSE(Log::contains(Log::Level::Info, "Analytics event: ")) << "the seam reached the manager";
}

TEST_F(AnalyticsManagerTest, TheGameCoreSeamIsServedOnlyWhileTheManagerLives) {
    {
        // The inner block ends the engine's life, and the manager's with it, before the last two
        // checks.
        engine::Engine engine;
        engine.sceneRoot().createChild("Analytics").addComponent<AnalyticsManager>();
        ASSERT_TRUE(GameServices::logEvent);
        GameServices::LogEvent("WatchVideo_ExtraTime");
        // No frame has run, so the handler is in place as soon as the component is added, and no
        // app-open event precedes this one.
        EXPECT_EQ(queuedNames(), (std::vector<std::string>{"WatchVideo_ExtraTime"}));
    }
    EXPECT_FALSE(AnalyticsManager::instance);
    EXPECT_FALSE(GameServices::logEvent) << "cleared with the manager";
}

} // namespace
