#pragma once

#include "platform/engine/Component.h"

#include <array>
#include <string_view>

// Sets up the game's notification channel and schedules local reminders through the device's
// notification service. It keeps no state: every start registers the channel again (harmless) and
// adds one test notification; notifications already scheduled stay with the service.
class NotificationManager : public engine::Component {
public:
    static constexpr std::string_view channelId = "bingo_channel";

    // The reminders' titles and texts in English, stored and sent exactly as written here (UTF-8);
    // in another language, its string table's "reminder.title_<n>" and "reminder.text_<n>" (n from 1).
    static constexpr std::array<std::string_view, 15> reminderTitles{
        "Bingo Time!", "Play Bingo 🎉", "Your Turn",   "Ready to Play?", "Bingo Fun",
        "Quick Bingo", "Let’s Play!",  "Join Bingo",  "Lucky Bingo 🍀",  "Bingo Awaits",
        "New Round 🎲", "Tap to Play",  "Bingo Blast", "Daily Bingo",    "Your Bingo!"};
    static constexpr std::array<std::string_view, 15> reminderTexts{
        "Come back and play a round 🎲",
        "Fun awaits, tap to play Bingo!",
        "Ready for another Bingo match?",
        "Your next Bingo win might be just one tap away!",
        "Get back in the game and daub those numbers 🖊️",
        "Bingo fun never stops – join now!",
        "Your Bingo board misses you 💖",
        "Numbers are rolling… don’t miss out!",
        "The Bingo hall is buzzing – join the fun 🎶",
        "Time for your daily Bingo fix 🔔",
        "Your chance to shine in Bingo is here 🌟",
        "Every number counts – play now!",
        "Bingo excitement is just one tap away 📲",
        "Your seat is saved – hop back into Bingo 🎟️",
        "Let’s daub some numbers and chase that Bingo win!"};

    // What a first launch sets up: the channel, then the test notification. Run at start, and
    // again after "Delete my data" took the notification store's contents.
    static void SetUpChannelAndTestNotification();

protected:
    void start() override;

private:
    // Tests reach the private schedules through this.
    friend struct NotificationManagerTestAccess;

    // One notification ten seconds from now, not repeating.
    static void ScheduleTestNotification();
    // One reminder twelve hours from now that repeats every twelve hours, with a title and a text
    // drawn at random (from a generator seeded from the clock) and kept for all its repetitions.
    // Earlier reminders are never cancelled.
    void ScheduleRepeatingNotifications();
};
