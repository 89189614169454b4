#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

// How strongly a channel's notifications ask for attention. The numbers are the values kept in the
// store and reported; a channel of importance `None` shows nothing.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

// What a locked screen shows of a channel's notifications: everything, only that one arrived
// (private), or nothing at all (secret).
enum class LockScreenVisibility { Public, Private, Secret };

// A named stream of notifications with the properties the user sees and can change.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    // Empty: the channel belongs to no group.
    std::string group;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    // Alternating pause and vibration lengths in milliseconds; empty: none.
    std::vector<std::int64_t> vibrationPattern;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;

    bool operator==(const NotificationChannel&) const = default;
};

// A wall-clock time of the device's time zone, to the second. Notifications fall due at a local
// time, and repeats step in local time, so a reminder set for 09:00 stays at 09:00 across a change
// of daylight saving time.
using LocalTime = std::chrono::local_seconds;

// What the game asks to be shown: a title and a text at a local time, once or repeating.
struct Notification {
    std::string title;
    std::string text;
    LocalTime fireTime;
    // Empty: shown once. Otherwise shown again this long after every occurrence.
    std::optional<std::chrono::seconds> repeatInterval;

    bool operator==(const Notification&) const = default;
};

struct ScheduledNotification {
    int id = 0;
    std::string channel;
    Notification notification;
    // The next occurrence still to come.
    LocalTime nextFireTime;

    bool operator==(const ScheduledNotification&) const = default;
};

// A notification that fell due: shown on the desktop, or only recorded (headless runs).
struct DeliveredNotification {
    int id = 0;
    std::string channel;
    std::string title;
    std::string text;
    // The occurrence that fell due, and when the service noticed it.
    LocalTime dueTime;
    LocalTime deliveredAt;
    // It fell due while the game was not running, and was delivered at the next start.
    bool missed = false;
    // It was handed to the desktop's notification service.
    bool shown = false;

    bool operator==(const DeliveredNotification&) const = default;
};

// What the notification store file holds.
struct NotificationStoreContent {
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
    std::vector<DeliveredNotification> delivered;
    // The identifier the next scheduled notification gets; above every scheduled one.
    int nextId = 1;

    bool operator==(const NotificationStoreContent&) const = default;
};

// The content of a store file's text, or why it is not a store this version can use.
struct NotificationStoreReading {
    std::optional<NotificationStoreContent> content;
    std::string problem;
};

NotificationStoreReading parseNotificationStore(std::string_view text);
// The text of a store file, which `parseNotificationStore` reads back as `content`.
std::string formatNotificationStore(const NotificationStoreContent& content);

// Local notifications with channels, kept in a JSON file in the data folder so that they survive
// restarts. `poll`, which the app calls from its frame loop (about once a second), delivers the ones
// that have fallen due: a one-off notification once, a repeating one once per due check however many
// of its occurrences passed meanwhile (then it steps to its next occurrence still to come). A
// notification that fell due while the game was not running is delivered at the first check after
// `open` and marked as missed.
//
// Delivered notifications are recorded; with the desktop switched on (`setDesktopEnabled`, for a
// windowed run) they are also shown by starting `notify-send` with the title and the text as
// separate arguments, never through a shell. A store that cannot be parsed is moved aside as
// "<file>.corrupt-<timestamp>" with an error line, and the service starts over empty. Main thread
// only.
class NotificationService {
public:
    NotificationService();
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // The longest repeat a notification may have: a store or a caller asking for more is refused,
    // so the time arithmetic of `poll` stays far from overflowing.
    static constexpr std::chrono::seconds longestRepeat{std::chrono::hours(24 * 366)};

    // The process's service.
    static NotificationService& instance();
    // "notifications.json" in the data folder.
    static std::filesystem::path defaultFile();

    // Drops what the service holds and loads the channels and notifications kept in `file`; an
    // absent file is an empty store. Every later change is written back to it whole on the write
    // queue's thread (engine::WriteQueue), in order; a kill loses only the writes still queued.
    void open(const std::filesystem::path& file);
    // Lets go of the file; the service is then empty and keeps changes in memory only.
    void close();

    // Adds the channel, or updates the one with its identifier. An empty identifier is refused.
    void registerChannel(const NotificationChannel& channel);
    std::optional<NotificationChannel> channel(std::string_view id) const;
    std::vector<NotificationChannel> channels() const;

    // Schedules `notification` on the channel `channelId` and returns its identifier. Refused with
    // a warning line (none returned) when the channel is not registered, the repeat interval is not
    // positive, or the title or text is not UTF-8.
    std::optional<int> sendNotification(const Notification& notification, std::string_view channelId);

    // Delivers every notification due at `now()` (or at `now`).
    void poll();
    void poll(std::chrono::system_clock::time_point now);

    // The service's idea of the present: the engine's local clock unless another source is set
    // (a headless run follows its own frame time; tests set a fixed time). An empty function
    // returns to the engine's clock.
    void setTimeSource(std::function<std::chrono::system_clock::time_point()> source);
    std::chrono::system_clock::time_point now() const;
    LocalTime localNow() const;

    // Conversions between absolute time and the device's local wall-clock time.
    static LocalTime toLocal(std::chrono::system_clock::time_point when);
    static std::chrono::system_clock::time_point fromLocal(LocalTime when);
    // "yyyy-MM-ddTHH:mm:ss", the form kept in the store and reported.
    static std::string formatLocal(LocalTime when);

    // Shows delivered notifications on the desktop (on) or only records them (off, the default).
    void setDesktopEnabled(bool enabled);

    std::vector<ScheduledNotification> scheduled() const;
    // The latest delivered notifications, oldest first (the store keeps the last 100).
    std::vector<DeliveredNotification> delivered() const;
    // The channels, the scheduled and the delivered notifications, for the automation
    // `notifications` command.
    nlohmann::json describe() const;

private:
    void load();
    void save() const;
    void deliver(const ScheduledNotification& entry, LocalTime due, LocalTime now);
    bool showOnDesktop(const NotificationChannel& channel, const DeliveredNotification& record);
    void reapChildren();

    std::filesystem::path file_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> scheduled_;
    std::vector<DeliveredNotification> delivered_;
    int nextId_ = 1;
    // Occurrences due before this time fell due while the game was not running.
    LocalTime openedAt_{};
    std::function<std::chrono::system_clock::time_point()> timeSource_;
    bool desktop_ = false;
    // Set once notify-send could not be started or failed, so that the reason is logged once.
    bool desktopFailureLogged_ = false;
    std::vector<pid_t> children_;
};

} // namespace engine
