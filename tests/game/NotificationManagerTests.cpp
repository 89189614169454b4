/*
 * Checks what NotificationManager hands to the process-wide notification service: its channel, the
 * one-shot test notification of a start, and the repeating reminder. The fixture pins the
 * service's time to `clock`, so no test waits for real time: it moves `clock`, starts a manager or
 * polls, then reads back what is scheduled or delivered. Starting a manager means adding the
 * component and running one engine frame. Because the service outlives the fixture, the fixture
 * opens it on a scratch store, and must close it and drop the time source at the end.
 */
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/NotificationService.h"
#include "services/NotificationManager.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Reaches the manager's private schedules, which no other part of the game calls.
struct NotificationManagerTestAccess {
    // Has to stay outside the unnamed namespace below: the manager's friend declaration must name
    // this very type, and a struct in an unnamed namespace would be a different one.
    static void scheduleRepeating(NotificationManager& manager) { manager.ScheduleRepeatingNotifications(); }
};

namespace {

using namespace std::chrono_literals;
using engine::LocalTime;
using engine::NotificationService;
using engine::ScheduledNotification;

constexpr double frame = 1.0 / 60;

// The titles and texts byte for byte, written as escapes so that an editor cannot change them.
const std::vector<std::string> expectedTitles{"Bingo Time!",
                                              "Play Bingo \xf0\x9f\x8e\x89",
                                              "Your Turn",
                                              "Ready to Play?",
                                              "Bingo Fun",
                                              "Quick Bingo",
                                              "Let\xe2\x80\x99s Play!",
                                              "Join Bingo",
                                              "Lucky Bingo \xf0\x9f\x8d\x80",
                                              "Bingo Awaits",
                                              "New Round \xf0\x9f\x8e\xb2",
                                              "Tap to Play",
                                              "Bingo Blast",
                                              "Daily Bingo",
                                              "Your Bingo!"};
// Must be as long as the list of titles, 15 entries, because the byte-for-byte test walks both
// with one index. A hex escape swallows every hex digit after it, so a text may not continue with
// 0-9 or a-f directly behind one.
const std::vector<std::string> expectedTexts{
    "Come back and play a round \xf0\x9f\x8e\xb2",
    "Fun awaits, tap to play Bingo!",
    "Ready for another Bingo match?",
    "Your next Bingo win might be just one tap away!",
    "Get back in the game and daub those numbers \xf0\x9f\x96\x8a\xef\xb8\x8f",
    "Bingo fun never stops \xe2\x80\x93 join now!",
    "Your Bingo board misses you \xf0\x9f\x92\x96",
    "Numbers are rolling\xe2\x80\xa6 don\xe2\x80\x99t miss out!",
    "The Bingo hall is buzzing \xe2\x80\x93 join the fun \xf0\x9f\x8e\xb6",
    "Time for your daily Bingo fix \xf0\x9f\x94\x94",
    "Your chance to shine in Bingo is here \xf0\x9f\x8c\x9f",
    "Every number counts \xe2\x80\x93 play now!",
    "Bingo excitement is just one tap away \xf0\x9f\x93\xb2",
    "Your seat is saved \xe2\x80\x93 hop back into Bingo \xf0\x9f\x8e\x9f\xef\xb8\x8f",
    "Let\xe2\x80\x99s daub some numbers and chase that Bingo win!"};

// A local time in March 2027, built from midnight of the day: at(1, 21, 0, 0) is nine in the
// evening on 1 March. No time zone takes part, so twelve hours are always twelve hours on the
// clock.
LocalTime at(int day, int hour, int minute, int second) {
    return std::chrono::local_days(std::chrono::year(2027) / 3 / day) + std::chrono::hours(hour) +
           std::chrono::minutes(minute) + std::chrono::seconds(second);
}

// The process's notification service on a store in a scratch folder, its present pinned to
// `clock`, and an engine to run the manager in.
class NotificationManagerTest : public ::testing::Test {
protected:
    NotificationManagerTest() {
        engine::Log::clearRecent();
        // The lambda reads `clock` at each call, so assigning `clock` is enough to move the
        // service's time.
        service.setTimeSource([this] { return NotificationService::fromLocal(clock); });
        service.open(folder / "notifications.json");
    }
    // The service lives on after the fixture. Its store must be closed while the scratch folder
    // still exists, and the time source must go because it captured `this`, which is about to
    // dangle.
    ~NotificationManagerTest() override {
        service.close();
        service.setTimeSource({});
    }

    NotificationManager& startManager(const char* name) {
        // The frame lets the new component start, and that start registers the channel and
        // schedules the test notification. The returned manager belongs to the scene and lives as
        // long as the engine does.
        auto& manager = engine.sceneRoot().createChild(name).addComponent<NotificationManager>();
        engine.runFrame(frame);
        return manager;
    }

    // Sets the time before polling, since the poll compares the fire times with `clock`. Passing
    // exactly the fire time already delivers.
    void pollAt(LocalTime when) {
        clock = when;
        service.poll();
    }

    // Declared first and so destroyed last, after the engine and the managers in its scene.
    testsupport::ScratchFolder folder;
    NotificationService& service = NotificationService::instance();
    LocalTime clock = at(1, 9, 0, 0);
    engine::Engine engine;
};

TEST_F(NotificationManagerTest, EveryStartRegistersTheChannelAndAddsATestNotificationTenSecondsLater) {
    startManager("First");
    clock = at(1, 9, 0, 4);
    startManager("Second");

    engine::NotificationChannel expected;
    expected.id = "bingo_channel";
    expected.name = "Bingo Notifications";
    expected.description = "Reminders to play Bingo";
    expected.importance = engine::NotificationImportance::High;
    expected.lockScreenVisibility = engine::LockScreenVisibility::Private;
    // Two starts, one channel. The assertion also guards the index 0 used below.
    ASSERT_EQ(service.channels().size(), 1u) << "registering again is harmless";
    EXPECT_EQ(service.channels()[0], expected);
    // Pins the number behind High, which the comparison above would not notice changing.
    EXPECT_EQ(static_cast<int>(service.channels()[0].importance), 4);

    const std::vector<ScheduledNotification> scheduled = service.scheduled();
    ASSERT_EQ(scheduled.size(), 2u);
    for (const ScheduledNotification& entry : scheduled) {
        EXPECT_EQ(entry.channel, "bingo_channel");
        EXPECT_EQ(entry.notification.title, "Bingo Test \xf0\x9f\x8e\x89");
        EXPECT_EQ(entry.notification.text, "This is a test notification after 10 seconds.");
        EXPECT_FALSE(entry.notification.repeatInterval);
    }
    // Ten seconds after each start: 9:00:00 gives 9:00:10, and 9:00:04 gives 9:00:14.
    EXPECT_EQ(scheduled[0].notification.fireTime, at(1, 9, 0, 10));
    EXPECT_EQ(scheduled[1].notification.fireTime, at(1, 9, 0, 14));

    pollAt(at(1, 9, 0, 10));
    EXPECT_EQ(service.delivered().size(), 1u);
    pollAt(at(1, 9, 0, 14));
    ASSERT_EQ(service.delivered().size(), 2u);
    EXPECT_EQ(service.delivered()[1].title, "Bingo Test \xf0\x9f\x8e\x89");
    // Without a repeat interval a notification leaves the schedule once it is delivered.
    EXPECT_TRUE(service.scheduled().empty());
}

TEST_F(NotificationManagerTest, ReminderScheduledAtNineFirstFallsDueAtNineInTheEveningThenEveryTwelveHours) {
    NotificationManager& manager = startManager("Manager");
    pollAt(at(1, 9, 0, 10)); // the test notification
    // Index of the first reminder in the delivered list, behind the test notification that the
    // poll has just cleared out of the way.
    const std::size_t before = service.delivered().size();
    // Back to nine sharp, so that the reminder counts its twelve hours from 9:00:00 and not from
    // 9:00:10.
    clock = at(1, 9, 0, 0);
    NotificationManagerTestAccess::scheduleRepeating(manager);

    // Noon, and one second before the reminder is due.
    for (const LocalTime quiet : {at(1, 12, 0, 0), at(1, 20, 59, 59)}) {
        pollAt(quiet);
        EXPECT_EQ(service.delivered().size(), before);
    }
    const std::vector<LocalTime> occurrences{at(1, 21, 0, 0), at(2, 9, 0, 0), at(2, 21, 0, 0),
                                             at(3, 9, 0, 0)};
    for (const LocalTime due : occurrences)
        pollAt(due);

    const auto delivered = service.delivered();
    ASSERT_EQ(delivered.size(), before + occurrences.size());
    const std::string title = delivered[before].title;
    const std::string text = delivered[before].text;
    // Which title and text were chosen is left open: they must come from the lists, and the loop
    // below then requires the same pair at every repetition.
    EXPECT_NE(std::find(expectedTitles.begin(), expectedTitles.end(), title), expectedTitles.end()) << title;
    EXPECT_NE(std::find(expectedTexts.begin(), expectedTexts.end(), text), expectedTexts.end()) << text;
    for (std::size_t i = 0; i < occurrences.size(); ++i) {
        EXPECT_EQ(delivered[before + i].dueTime, occurrences[i]);
        EXPECT_EQ(delivered[before + i].title, title) << "the same title at every repetition";
        EXPECT_EQ(delivered[before + i].text, text);
        EXPECT_EQ(delivered[before + i].channel, "bingo_channel");
    }

    // A second call adds a second reminder and cancels nothing.
    NotificationManagerTestAccess::scheduleRepeating(manager);
    // The first reminder repeats and so is still scheduled, while the test notification is gone:
    // two entries in all.
    EXPECT_EQ(service.scheduled().size(), 2u);
}

TEST_F(NotificationManagerTest, ReminderTitlesAndTextsAreStoredByteForByte) {
    ASSERT_EQ(NotificationManager::reminderTitles.size(), expectedTitles.size());
    ASSERT_EQ(NotificationManager::reminderTexts.size(), expectedTexts.size());
    for (std::size_t i = 0; i < expectedTitles.size(); ++i) {
        EXPECT_EQ(NotificationManager::reminderTitles[i], expectedTitles[i]) << "title " << i;
        EXPECT_EQ(NotificationManager::reminderTexts[i], expectedTexts[i]) << "text " << i;
    }

    // What the service keeps survives its store unchanged.
    NotificationManager& manager = startManager("Manager");
    NotificationManagerTestAccess::scheduleRepeating(manager);
    // The start scheduled the test notification first and only ten seconds ahead, so the reminder
    // comes last whether the list is ordered by scheduling or by fire time.
    const ScheduledNotification kept = service.scheduled().back();
    // A second service reads the file while the first still has it open, which shows that the
    // reminder is written when it is scheduled and not first at closing.
    NotificationService reopened;
    reopened.open(folder / "notifications.json");
    EXPECT_EQ(reopened.scheduled().back().notification.title, kept.notification.title);
    EXPECT_EQ(reopened.scheduled().back().notification.text, kept.notification.text);
}

} // namespace
