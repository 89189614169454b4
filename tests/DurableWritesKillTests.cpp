// Kills a process that writes settings, analytics events and notifications at random moments, many
// times over the same data folder, and checks after each kill that every file still opens and holds
// everything the process had reported as written. BINGO_KILL_ROUNDS sets the number of kills.
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/NotificationService.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/WriteQueue.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the test binary again as a child process and takes the lines the child prints through a
// pipe as the record of what must be in the files. The kill test passes the folder and the round
// through environment variables, adds each round's lines to sets that grow over the whole run,
// then opens the same three files itself and looks for every entry. The two sides take turns: the
// child is reaped before the files are checked, and the checker closes them before the next child
// starts.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using engine::AnalyticsClient;
using engine::NotificationService;
using engine::SettingsStore;

// Marks the lines that count; the test framework's own output arrives on the same stream and is
// dropped for lacking it.
constexpr std::string_view kCommitted = "committed ";

std::filesystem::path settingsFile(const std::filesystem::path& folder) {
    return folder / "settings.sqlite3";
}
std::filesystem::path queueFile(const std::filesystem::path& folder) {
    return folder / "analytics.sqlite3";
}
std::filesystem::path notificationsFile(const std::filesystem::path& folder) {
    return folder / "notifications.json";
}

// Turns the asynchronous check into a blocking call: the future waits until the callback has set
// the outcome, and anything but Completed gives false.
bool openQueue(AnalyticsClient& client, const std::filesystem::path& folder) {
    engine::AnalyticsSettings settings;
    settings.queueFile = queueFile(folder);
    client.configure(std::move(settings));
    std::promise<bool> opened;
    client.checkAndFixDependenciesAsync([&](const engine::AnalyticsDependencyResult& result) {
        opened.set_value(result.outcome == engine::AnalyticsDependencyResult::Outcome::Completed);
    });
    return opened.get_future().get();
}

// The writing half, run in a process of its own (a fork of the threaded test process could inherit
// held locks). It writes one setting, one event and one notification after another, each named after
// the round and its number, and prints a line for each once it is written (a setting once the write
// queue has run it).
TEST(DurableWritesChild, WritesUntilKilled) {
    const char* folderText = std::getenv("BINGO_TEST_KILL_FOLDER");
    const char* roundText = std::getenv("BINGO_TEST_KILL_ROUND");
    // An ordinary run of the whole suite stops here instead of entering the endless loop below.
    if (!folderText || !roundText)
        GTEST_SKIP() << "runs only as the child of the kill test";
    const std::filesystem::path folder = folderText;
    const std::string round = roundText;
    SettingsStore& store = SettingsStore::instance();
    // The exit codes 3, 4 and 5 tell the failures apart: the parent finds an exit instead of a
    // kill and prints the status.
    if (!store.open(settingsFile(folder)))
        _exit(3);
    AnalyticsClient& analytics = AnalyticsClient::instance();
    if (!openQueue(analytics, folder))
        _exit(4);
    analytics.setAnalyticsCollectionEnabled(true);
    NotificationService& notifications = NotificationService::instance();
    notifications.open(notificationsFile(folder));
    engine::NotificationChannel channel;
    channel.id = "kill_channel";
    channel.name = "Kill test";
    notifications.registerChannel(channel);
    std::printf("started\n");
    std::fflush(stdout);
    // Nothing ends this loop but the kill or a failed notification. The round in the name keeps
    // entries of different rounds apart: number 3 of round 2 is a setting with key k2_3 and value
    // 3.
    for (int number = 1;; ++number) {
        const std::string name = round + "_" + std::to_string(number);
        switch (number % 3) {
        case 0:
            store.setInt("k" + name, number);
            // The line may be printed only after the queued write has run, or a kill in between
            // would look like a lost setting.
            store.waitForWrites();
            std::printf("%.*ssetting k%s %d\n", int(kCommitted.size()), kCommitted.data(), name.c_str(),
                        number);
            break;
        case 1:
            // Reported as soon as the call returns, so the kill test demands that the event
            // outlives the process from that moment.
            analytics.logEvent("e" + name);
            std::printf("%.*sevent e%s\n", int(kCommitted.size()), kCommitted.data(), name.c_str());
            break;
        case 2: {
            // Due a day ahead, so it is still pending when the rounds are checked.
            engine::Notification reminder{"n" + name, "text", notifications.localNow() + 24h, {}};
            if (!notifications.sendNotification(reminder, channel.id))
                _exit(5);
            engine::WriteQueue::instance().drain();
            std::printf("%.*snotification n%s\n", int(kCommitted.size()), kCommitted.data(), name.c_str());
            break;
        }
        }
        // Output to a pipe is buffered in full blocks; without the flush, finished lines would die
        // with the process and their writes go unchecked.
        std::fflush(stdout);
    }
}

// Starts the writing half, lets it write for a while, kills it, and returns what it reported.
std::vector<std::string> writeAndKill(const std::filesystem::path& folder, int round,
                                      std::chrono::milliseconds lifetime) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back("BINGO_TEST_KILL_FOLDER=" + folder.string());
    environment.push_back("BINGO_TEST_KILL_ROUND=" + std::to_string(round));
    std::vector<char*> environmentPointers;
    // Pointers are taken only once all strings are in place, since a growing vector moves its
    // strings and would leave earlier pointers dangling.
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=DurableWritesChild.WritesUntilKilled";
    char* arguments[] = {self.data(), filter.data(), nullptr};

    int output[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made by dup2 lacks the flag
    // and stays open as its standard output.
    EXPECT_EQ(pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environmentPointers.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end too, reading would never reach the end of the stream, and the
    // last drain would sit out its timeout.
    close(output[1]);

    // The clock starts once the child has opened its files, so each kill falls among the writes.
    std::string text;
    // Gives false on a timeout, an error or the end of the stream, so loops over it stop in each
    // case.
    auto readSome = [&](int timeoutMs) {
        pollfd ready{output[0], POLLIN, 0};
        if (poll(&ready, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        if (count <= 0)
            return false;
        text.append(buffer, static_cast<std::size_t>(count));
        return true;
    };
    while (text.find("started\n") == std::string::npos && readSome(30'000)) {
    }
    const auto killAt = std::chrono::steady_clock::now() + lifetime;
    // Reading on while waiting also keeps the pipe from filling up, which would block the child in
    // its print.
    while (std::chrono::steady_clock::now() < killAt)
        readSome(1);
    kill(child, SIGKILL);
    // Lines still in the pipe at the kill were reported too, so they are read until the stream
    // ends.
    while (readSome(30'000)) {
    }
    close(output[0]);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status << "\n"
                                                                    << text;

    // Only whole lines count: a line cut by the kill was not reported in full.
    std::vector<std::string> lines;
    // For "committed event e1_1" the line break is at 20 and the prefix takes 10, leaving the 10
    // characters "event e1_1".
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        if (text.compare(at, kCommitted.size(), kCommitted) == 0)
            lines.push_back(text.substr(at + kCommitted.size(), end - at - kCommitted.size()));
    return lines;
}

TEST(DurableWritesKillTest, EverythingReportedSurvivesKillsAtRandomMoments) {
    // Text that is not a number gives 0 rounds, which the last check fails.
    const int rounds = std::getenv("BINGO_KILL_ROUNDS") ? std::atoi(std::getenv("BINGO_KILL_ROUNDS")) : 50;
    testsupport::ScratchFolder folder;
    std::mt19937 random(std::random_device{}());
    // Kept across rounds, so a later kill that damages an older entry is noticed as well.
    std::set<std::string> settings, events, notifications;
    long reported = 0;
    for (int round = 1; round <= rounds; ++round) {
        const auto lifetime = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 60)(random));
        for (const std::string& line : writeAndKill(folder.path(), round, lifetime)) {
            ++reported;
            const std::string kind = line.substr(0, line.find(' '));
            // A setting keeps its value here: "setting k2_3 3" becomes "k2_3 3".
            const std::string name = line.substr(kind.size() + 1);
            (kind == "setting" ? settings : kind == "event" ? events : notifications).insert(name);
        }

        SettingsStore store;
        ASSERT_TRUE(store.open(settingsFile(folder.path()))) << "round " << round;
        for (const std::string& entry : settings) {
            const std::string key = entry.substr(0, entry.find(' '));
            // Written numbers start at 1, so the fallback of -1 can only mean a missing key.
            ASSERT_EQ(store.getInt(key, -1), std::stoi(entry.substr(key.size() + 1)))
                << "round " << round << ": setting " << key << " was lost";
        }
        store.close();

        AnalyticsClient analytics;
        ASSERT_TRUE(openQueue(analytics, folder.path())) << "round " << round;
        // Checked one way only: an event stored but killed before its line was printed may be here
        // unreported.
        std::set<std::string> queued;
        for (const engine::AnalyticsEvent& event : analytics.queuedEvents())
            queued.insert(event.name);
        analytics.shutdown();
        for (const std::string& name : events)
            ASSERT_TRUE(queued.count(name)) << "round " << round << ": event " << name << " was lost";

        NotificationService service;
        service.open(notificationsFile(folder.path()));
        std::set<std::string> scheduled;
        for (const engine::ScheduledNotification& entry : service.scheduled())
            scheduled.insert(entry.notification.title);
        service.close();
        for (const std::string& title : notifications)
            ASSERT_TRUE(scheduled.count(title))
                << "round " << round << ": notification " << title << " was lost";

        // No file was found damaged and moved aside.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "round " << round << ": " << entry.path();
    }
    std::printf("%d kills, %ld writes reported: %zu settings, %zu events, %zu notifications, all kept\n",
                rounds, reported, settings.size(), events.size(), notifications.size());
    // With nothing reported, the checks above would pass without proving anything.
    EXPECT_GT(reported, 0);
}

} // namespace
