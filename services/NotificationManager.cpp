/*
 * Registers the Bingo notification channel and hands local notifications to the device's service.
 * Starting the component registers the channel and then sends the test notification; the repeating
 * reminder is a separate call. Titles, texts and channel names pass through one translation helper
 * with English as the fallback. Wording is therefore fixed when a notification is scheduled, not
 * when it appears.
 */
#include "services/NotificationManager.h"

#include "platform/i18n/Translator.h"
#include "platform/services/NotificationService.h"

#include <chrono>
#include <fmt/format.h>
#include <random>

namespace {

using namespace std::chrono_literals;

// `english` in the language in use: the string table's entry `key` where that language has one.
std::string inLanguage(std::string_view key, std::string_view english) {
    const std::string* translated = i18n::Translator::instance().translation(key);
    // The result is a copy, so it does not depend on the string table afterwards.
    return translated ? *translated : std::string(english);
}

engine::NotificationChannel bingoChannel() {
    engine::NotificationChannel channel;
    // The same id is passed with each notification below, which ties them to this channel.
    channel.id = NotificationManager::channelId;
    channel.name = inLanguage("reminder.channel_name", "Bingo Notifications");
    channel.description = inLanguage("reminder.channel_description", "Reminders to play Bingo");
    channel.importance = engine::NotificationImportance::High;
    channel.group = "";
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.vibrationPattern = {};
    channel.lockScreenVisibility = engine::LockScreenVisibility::Private;
    return channel;
}

} // namespace

void NotificationManager::start() {
    SetUpChannelAndTestNotification();
}

void NotificationManager::SetUpChannelAndTestNotification() {
    // The channel goes first: from Android 8 on, a notification posted to a channel that does not
    // exist is not shown.
    engine::NotificationService::instance().registerChannel(bingoChannel());
    ScheduleTestNotification();
}

void NotificationManager::ScheduleTestNotification() {
    engine::NotificationService& service = engine::NotificationService::instance();
    // The empty last field means no repeat interval, in contrast to the 12 hours given for the
    // reminder below.
    service.sendNotification(
        {inLanguage("reminder.test_title", "Bingo Test 🎉"),
         inLanguage("reminder.test_text", "This is a test notification after 10 seconds."),
         service.localNow() + 10s, std::nullopt},
        channelId);
}

void NotificationManager::ScheduleRepeatingNotifications() {
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    // Both bounds are inclusive: 15 titles give 0 to 14. The same range also picks the text, so
    // the two arrays must stay equally long.
    std::uniform_int_distribution<std::size_t> pick(0, reminderTitles.size() - 1);
    // Title and text are drawn separately, so any title can meet any text and both must make sense
    // alone.
    const std::size_t title = pick(generator);
    const std::size_t text = pick(generator);
    engine::NotificationService& service = engine::NotificationService::instance();
    // Table keys count from 1 while the arrays count from 0: index 0 looks up "reminder.title_1".
    service.sendNotification({inLanguage(fmt::format("reminder.title_{}", title + 1), reminderTitles[title]),
                              inLanguage(fmt::format("reminder.text_{}", text + 1), reminderTexts[text]),
                              service.localNow() + 12h, std::chrono::seconds(12h)},
                             channelId);
}
