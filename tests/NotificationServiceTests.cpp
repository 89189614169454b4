/*
 * Drives a NotificationService with a clock the tests set by hand and checks what it delivers,
 * stores and refuses. The fixture opens the service on a JSON file in a scratch folder and
 * registers one channel; a test then sends notifications, moves the clock, calls poll() and reads
 * delivered() and scheduled() back. Restarts are played by a second service opened on the same
 * file, and damaged stores by files the test writes before open(). A derived fixture puts a shell
 * script named notify-send on the PATH, which hands its arguments back through a file. The clock
 * has to be moved before the poll that should see it.
 */
#include "platform/log/Log.h"
#include "platform/services/NotificationService.h"
#include "tests/support/ScratchFolder.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using engine::DeliveredNotification;
using engine::LocalTime;
using engine::Log;
using engine::Notification;
using engine::NotificationChannel;
using engine::NotificationService;

// Reads ISO text as a calendar time with no zone attached. tm counts years from 1900 and months
// from 0, hence the two offsets: "2027-03-01" arrives as tm_year 127 and tm_mon 2. Text that does
// not parse fails the expectation but does not stop the test.
LocalTime local(const char* text) {
    // Zeroed first, because strptime() fills in just the fields its format names.
    std::tm parts{};
    EXPECT_NE(strptime(text, "%Y-%m-%dT%H:%M:%S", &parts), nullptr) << text;
    return std::chrono::local_days(std::chrono::year(parts.tm_year + 1900) /
                                   std::chrono::month(static_cast<unsigned>(parts.tm_mon + 1)) /
                                   std::chrono::day(static_cast<unsigned>(parts.tm_mday))) +
           std::chrono::hours(parts.tm_hour) + std::chrono::minutes(parts.tm_min) +
           std::chrono::seconds(parts.tm_sec);
}

// Binary mode keeps the bytes as they are on disk, which the comparison with a store moved aside
// needs. A file that cannot be opened reads as an empty string.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The restart test compares the channel read from the store with a second result of this function,
// so it has to return the same values at each call.
NotificationChannel reminders() {
    NotificationChannel channel;
    channel.id = "reminders";
    channel.name = "Reminders";
    channel.description = "Come back and play";
    channel.importance = engine::NotificationImportance::High;
    channel.vibrationPattern = {0, 250, 100, 250};
    channel.lockScreenVisibility = engine::LockScreenVisibility::Private;
    return channel;
}

// A service on a store file in a scratch folder, with the present pinned to `clock` (local time).
class NotificationServiceTest : public ::testing::Test {
protected:
    // The log is emptied so that a later Log::contains() cannot match a line of an earlier test.
    // The members below are already built when this body runs.
    NotificationServiceTest() {
        Log::clearRecent();
        // Set before open(), so that the service does not start on the real time. The lambda reads
        // the member anew at each call: assigning `clock` is enough to move the service's present.
        service.setTimeSource([this] { return NotificationService::fromLocal(clock); });
        service.open(file);
        service.registerChannel(reminders());
    }

    // Moves the present to `when` and runs a due check.
    void pollAt(const char* when) {
        clock = local(when);
        service.poll();
    }

    // Lists when the notifications were due, not when a poll found them: a poll at 09:00:30 for a
    // 09:00:00 notification yields 09:00:00. The oldest delivery comes first.
    std::vector<std::string> deliveredDueTimes() const {
        std::vector<std::string> times;
        for (const DeliveredNotification& record : service.delivered())
            times.push_back(NotificationService::formatLocal(record.dueTime));
        return times;
    }

    // The order of these members matters. `file` is made from `folder`, and destruction runs
    // backwards: the service goes first, while its clock and the folder of its store still exist.
    testsupport::ScratchFolder folder;
    std::filesystem::path file = folder / "notifications.json";
    LocalTime clock = local("2027-03-01T09:00:00");
    NotificationService service;
};

// The clock stands at 09:00:00, so the notification is due at 09:00:10. The poll a second early
// finds nothing, the one on the exact second delivers, and the one after it must not deliver
// again.
TEST_F(NotificationServiceTest, OneOffNotificationIsDeliveredOnceWhenItFallsDue) {
    const auto id =
        service.sendNotification({"Title", "Text", service.localNow() + 10s, std::nullopt}, "reminders");
    ASSERT_TRUE(id);

    pollAt("2027-03-01T09:00:09");
    EXPECT_TRUE(service.delivered().empty());
    pollAt("2027-03-01T09:00:10");
    pollAt("2027-03-01T09:00:11");

    ASSERT_EQ(service.delivered().size(), 1u);
    const DeliveredNotification record = service.delivered()[0];
    EXPECT_EQ(record.id, *id);
    EXPECT_EQ(record.title, "Title");
    EXPECT_EQ(record.text, "Text");
    EXPECT_EQ(NotificationService::formatLocal(record.dueTime), "2027-03-01T09:00:10");
    // Not missed, because it fell due while this service was running; the restart test has the
    // opposite case.
    EXPECT_FALSE(record.missed);
    EXPECT_FALSE(record.shown) << "the desktop is off: recorded only";
    EXPECT_TRUE(service.scheduled().empty());
}

// Steps of 12 hours run from the scheduled 21:00, not from the poll that notices them. The poll at
// 09:00:30 therefore records 09:00:00, and lateness does not add up.
TEST_F(NotificationServiceTest, RepeatingNotificationStepsByItsIntervalAndCoalescesMissedOccurrences) {
    ASSERT_TRUE(service.sendNotification({"Title", "Text", local("2027-03-01T21:00:00"), 12h}, "reminders"));

    pollAt("2027-03-01T20:59:59");
    EXPECT_TRUE(service.delivered().empty());
    pollAt("2027-03-01T21:00:00");
    pollAt("2027-03-02T08:59:59");
    pollAt("2027-03-02T09:00:30");
    EXPECT_EQ(deliveredDueTimes(), (std::vector<std::string>{"2027-03-01T21:00:00", "2027-03-02T09:00:00"}));

    // Three days without a check: one delivery, for the latest occurrence, then on to the next.
    pollAt("2027-03-05T10:00:00");
    // Due since the last check were 21:00 on the 2nd, 09:00 and 21:00 on the 3rd and the 4th, and
    // 09:00 on the 5th: six occurrences become this one delivery.
    EXPECT_EQ(deliveredDueTimes().back(), "2027-03-05T09:00:00");
    EXPECT_EQ(service.delivered().size(), 3u);
    ASSERT_EQ(service.scheduled().size(), 1u);
    EXPECT_EQ(NotificationService::formatLocal(service.scheduled()[0].nextFireTime), "2027-03-05T21:00:00");
}

// The fixture's service is not closed before the second one opens the same file, so what was sent
// has to be readable from there without a close().
TEST_F(NotificationServiceTest, NotificationsSurviveARestartAndOneMissedMeanwhileIsDeliveredAtTheNextStart) {
    ASSERT_TRUE(service.sendNotification({"Soon", "One-off", local("2027-03-01T09:00:10"), std::nullopt},
                                         "reminders"));
    ASSERT_TRUE(
        service.sendNotification({"Later", "Repeating", local("2027-03-01T21:00:00"), 12h}, "reminders"));

    NotificationService restarted;
    // Moved before the second service opens: the one-off of 09:00:10 then lies in the time when,
    // for that service, the game was not running.
    clock = local("2027-03-01T10:00:00");
    restarted.setTimeSource([this] { return NotificationService::fromLocal(clock); });
    restarted.open(file);
    ASSERT_EQ(restarted.channel("reminders"), reminders());
    ASSERT_EQ(restarted.scheduled().size(), 2u);
    EXPECT_TRUE(restarted.delivered().empty()) << "nothing is delivered before the first check";

    restarted.poll();
    ASSERT_EQ(restarted.delivered().size(), 1u);
    EXPECT_EQ(restarted.delivered()[0].title, "Soon");
    EXPECT_TRUE(restarted.delivered()[0].missed);

    clock = local("2027-03-01T21:00:00");
    restarted.poll();
    ASSERT_EQ(restarted.delivered().size(), 2u);
    EXPECT_FALSE(restarted.delivered()[1].missed) << "it fell due while the game ran";
    const auto fresh = restarted.sendNotification({"New", "Text", clock + 1h, std::nullopt}, "reminders");
    // The two notifications above took identifiers 1 and 2, so the counter must have been read
    // from the store for this one to get 3.
    EXPECT_EQ(fresh, 3) << "identifiers continue after a restart";
    restarted.close(); // its writes reach the file
    EXPECT_FALSE(std::filesystem::exists(folder / "notifications.json.tmp"));
}

TEST_F(NotificationServiceTest, CorruptStoreIsMovedAsideAndTheServiceStartsOverEmpty) {
    // The baseline for all cases: one entry with identifier 1, below the next one, repeating every
    // 43200 seconds (12 hours). The nested braces around it make "scheduled" an array of one
    // object. Its channel is not in the empty channel list, and the store still has to load.
    const nlohmann::json sound = {{"format", 1},
                                  {"nextId", 2},
                                  {"channels", nlohmann::json::array()},
                                  {"delivered", nlohmann::json::array()},
                                  {"scheduled",
                                   {{{"id", 1},
                                     {"channel", "reminders"},
                                     {"title", "T"},
                                     {"text", "X"},
                                     {"fireTime", "2027-03-01T21:00:00"},
                                     {"nextFireTime", "2027-03-01T21:00:00"},
                                     {"repeatSeconds", 43200}}}}};
    // Works on a copy of the baseline and replaces one field of its single entry, so a case can be
    // refused for that field alone.
    auto withScheduled = [&](const char* key, const nlohmann::json& value) {
        nlohmann::json changed = sound;
        changed["scheduled"][0][key] = value;
        return changed.dump();
    };
    // One bad value condemns the whole store, not just its entry. An identifier equal to nextId
    // would be handed out a second time. A repeat of 2^62 seconds fits in 64 bits, but no longer
    // once it is converted to milliseconds or anything finer.
    const std::vector<std::pair<const char*, std::string>> cases{
        {"not JSON", "{\"format\": 1, \"channels\": ["},
        {"not an object", "[]"},
        {"another format",
         [&] {
             nlohmann::json changed = sound;
             changed["format"] = 2;
             return changed.dump();
         }()},
        {"a field missing",
         [&] {
             nlohmann::json changed = sound;
             changed["scheduled"][0].erase("title");
             return changed.dump();
         }()},
        {"a field of another type", withScheduled("title", 7)},
        {"no such day", withScheduled("fireTime", "2027-02-30T09:00:00")},
        {"a repeat that never advances", withScheduled("repeatSeconds", 0)},
        {"an identifier at the next one", withScheduled("id", 2)},
        // Numbers a conversion to an integer would truncate or could not represent at all.
        {"a fractional identifier", withScheduled("id", 1.5)},
        {"an identifier beyond any integer", withScheduled("id", 4e58)},
        {"a repeat beyond any integer", withScheduled("repeatSeconds", 1e30)},
        // An integer, but one whose time arithmetic would overflow at the next poll.
        {"a repeat of billions of years", withScheduled("repeatSeconds", std::int64_t{1} << 62)},
    };
    // The sound store loads: the cases differ from it only where they name. The service lets go of
    // the file first, so that none of its own writes lands after this one.
    service.close();
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before open() reads it.
    std::ofstream(file, std::ios::trunc) << sound.dump();
    service.open(file);
    ASSERT_EQ(service.scheduled().size(), 1u);

    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A folder of its own for each case, so the count of stores moved aside starts from zero.
        testsupport::ScratchFolder caseFolder;
        const std::filesystem::path store = caseFolder / "notifications.json";
        std::ofstream(store, std::ios::binary) << bytes;
        Log::clearRecent();

        // No time source is set on this service; the loop does not poll, so the time has no
        // influence on it.
        NotificationService reopened;
        reopened.open(store);

        EXPECT_TRUE(Log::contains(Log::Level::Error, "was unreadable"));
        EXPECT_TRUE(reopened.scheduled().empty());
        // What follows "corrupt-" in the name is left open, so the file is looked for by its
        // prefix.
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(caseFolder.path()))
            if (entry.path().filename().string().starts_with("notifications.json.corrupt-"))
                aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), bytes) << "the unreadable store is kept as it was";

        // The service plays on and writes a sound store in its place.
        reopened.registerChannel(reminders());
        ASSERT_TRUE(reopened.sendNotification({"T", "X", clock, std::nullopt}, "reminders"));
        NotificationService again;
        // Opened while `reopened` still runs, as in the restart test. Finding the notification
        // shows that the new store is at the old path and can be read.
        again.open(store);
        EXPECT_EQ(again.scheduled().size(), 1u);
    }
}

// Unlike a corrupt store, such a path gets another error message and is not moved aside. Opening a
// pipe without a writer would block a plain read, so this test would hang if the service tried
// one.
TEST_F(NotificationServiceTest, AStoreThatIsNoRegularFileIsLeftAloneAndNotificationsStayInMemory) {
    // An ASSERT inside one of these lambdas leaves just the lambda; the test itself goes on with
    // the case.
    const std::vector<std::pair<const char*, void (*)(const std::filesystem::path&)>> cases{
        {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }},
        {"a named pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a symlink loop",
         [](const std::filesystem::path& path) { std::filesystem::create_symlink(path, path); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        testsupport::ScratchFolder caseFolder;
        const std::filesystem::path store = caseFolder / "notifications.json";
        make(store);
        // symlink_status() looks at the link itself. Following the link that points to itself
        // would end in an error.
        const auto kind = std::filesystem::symlink_status(store).type();
        Log::clearRecent();

        NotificationService reopened;
        reopened.open(store);
        EXPECT_TRUE(Log::contains(Log::Level::Error, "Cannot read the notification store"));
        reopened.registerChannel(reminders());
        EXPECT_TRUE(reopened.sendNotification({"T", "X", clock, std::nullopt}, "reminders"));
        EXPECT_EQ(reopened.scheduled().size(), 1u);
        EXPECT_EQ(std::filesystem::symlink_status(store).type(), kind) << "nothing replaces it";
        // The single entry left in the folder is the one `make` put there.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(caseFolder.path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing is moved aside or written beside it";
    }
}

TEST_F(NotificationServiceTest, RefusedNotificationsAreLoggedAndNotScheduled) {
    // Each case breaks one rule. Being due at the present moment is not what gets them refused, as
    // other tests send such notifications with success. The byte 0xE9 opens a three-byte sequence
    // in UTF-8, and here the text ends after it.
    const std::vector<std::tuple<const char*, Notification, const char*>> cases{
        {"an unregistered channel", {"T", "X", clock, std::nullopt}, "elsewhere"},
        {"a zero repeat", {"T", "X", clock, 0s}, "reminders"},
        {"a negative repeat", {"T", "X", clock, -12h}, "reminders"},
        {"a title that is not UTF-8", {"caf\xe9", "X", clock, std::nullopt}, "reminders"},
    };
    for (const auto& [what, notification, channel] : cases) {
        SCOPED_TRACE(what);
        // Cleared for each case, so the warning found below belongs to the case at hand.
        Log::clearRecent();
        EXPECT_FALSE(service.sendNotification(notification, channel));
        EXPECT_TRUE(Log::contains(Log::Level::Warning, "Refused"));
    }
    EXPECT_TRUE(service.scheduled().empty());
}

// Desktop display: a stand-in notify-send on the PATH writes the arguments it was given, one
// NUL-terminated each, to a file beside it.
class DesktopNotificationTest : public NotificationServiceTest {
protected:
    DesktopNotificationTest() {
        if (const char* path = std::getenv("PATH"))
            savedPath = path;
        std::filesystem::create_directory(folder / "bin");
        const std::filesystem::path script = folder / "bin" / "notify-send";
        // Quoting "$@" keeps the arguments apart, and NUL can separate them because no argument
        // can contain one. The script writes to a temporary name and renames it at the end, so the
        // final name does not appear before the content is complete. Both paths stand in single
        // quotes, so the scratch folder's path must not contain one.
        std::ofstream(script)
            << "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\0' \"$argument\"; done > '"
            << (folder / "arguments.tmp").string() << "'\nmv '" << (folder / "arguments.tmp").string()
            << "' '" << arguments.string() << "'\n";
        // A newly written file is not executable, and a command found through the PATH has to be.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        service.setDesktopEnabled(true);
    }
    // The environment belongs to the process, so a changed PATH would reach the tests that run
    // after this one.
    ~DesktopNotificationTest() override { setenv("PATH", savedPath.c_str(), 1); }

    // The arguments the stand-in received, once it has finished.
    std::optional<std::vector<std::string>> received() {
        for (int attempt = 0; attempt < 2000 && !std::filesystem::exists(arguments); ++attempt)
            std::this_thread::sleep_for(5ms);
        if (!std::filesystem::exists(arguments))
            return std::nullopt;
        std::vector<std::string> words;
        const std::string bytes = readBytes(arguments);
        // The script ends each argument with a NUL, so find() hits one on each round: "a\0\0"
        // gives "a" and an empty word. The loop depends on that last terminator to reach the end.
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find('\0', at);
            words.push_back(bytes.substr(at, end - at));
            at = end + 1;
        }
        return words;
    }

    std::string savedPath;
    std::filesystem::path arguments = folder / "arguments";
};

TEST_F(DesktopNotificationTest, TitleAndTextReachNotifySendAsSeparateArgumentsWithoutAShell) {
    // The folder with the script comes first so that it wins over an installed notify-send. The
    // old PATH stays behind it because the script itself calls mv.
    setenv("PATH", ((folder / "bin").string() + ":" + savedPath).c_str(), 1);
    // The title starts like an option, which the "--" expected below keeps notify-send from
    // reading as one. The command substitution here and the quotes and semicolon in the text would
    // not come through a shell unchanged.
    const std::string title = "-u critical $(touch pwned)";
    const std::string text = "Numbers are rolling\xe2\x80\xa6 'don't' \"miss\"; out!";
    ASSERT_TRUE(service.sendNotification({title, text, clock, std::nullopt}, "reminders"));
    service.poll();

    const auto words = received();
    ASSERT_TRUE(words);
    EXPECT_EQ(*words, (std::vector<std::string>{"--app-name=Bingo", "--urgency=normal", "--", title, text}));
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    ASSERT_EQ(service.delivered().size(), 1u);
    EXPECT_TRUE(service.delivered()[0].shown);
}

TEST_F(DesktopNotificationTest, MissingNotifySendIsLoggedAndTheNotificationRecorded) {
    std::filesystem::create_directory(folder / "empty");
    // The PATH holds an empty folder and nothing else, which hides a notify-send installed on the
    // machine too.
    setenv("PATH", (folder / "empty").string().c_str(), 1);
    ASSERT_TRUE(service.sendNotification({"T", "X", clock, std::nullopt}, "reminders"));
    service.poll();

    EXPECT_TRUE(Log::contains(Log::Level::Warning, "notify-send could not be started"));
    // A failed display does not lose the notification: it counts as delivered, with `shown` false.
    ASSERT_EQ(service.delivered().size(), 1u);
    EXPECT_FALSE(service.delivered()[0].shown);
}

} // namespace
