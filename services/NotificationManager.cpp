#include "services/NotificationManager.h"

#include "platform/services/NotificationService.h"

#include <chrono>
#include <random>

namespace {

using namespace std::chrono_literals;

engine::NotificationChannel bingoChannel() {
    engine::NotificationChannel channel;
    channel.id = NotificationManager::channelId;
    channel.name = "Bingo Notifications";
    channel.description = "Reminders to play Bingo";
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
    engine::NotificationService::instance().registerChannel(bingoChannel());
    ScheduleTestNotification();
}

void NotificationManager::ScheduleTestNotification() {
    engine::NotificationService& service = engine::NotificationService::instance();
    service.sendNotification({"Bingo Test 🎉", "This is a test notification after 10 seconds.",
                              service.localNow() + 10s, std::nullopt},
                             channelId);
}

void NotificationManager::ScheduleRepeatingNotifications() {
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<std::size_t> pick(0, reminderTitles.size() - 1);
    const std::size_t title = pick(generator);
    const std::size_t text = pick(generator);
    engine::NotificationService& service = engine::NotificationService::instance();
    service.sendNotification({std::string(reminderTitles[title]), std::string(reminderTexts[text]),
                              service.localNow() + 12h, std::chrono::seconds(12h)},
                             channelId);
}
