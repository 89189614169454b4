/*
 * Schedules notifications on registered channels, delivers them once due and keeps the channels
 * and both lists in a JSON store. A caller opens the store, registers a channel, sends
 * notifications to it and then polls; polling compares wall-clock times and hands due entries on
 * to be recorded and, where allowed, shown on the desktop. Changes to this state are saved whole:
 * the text is built on the calling thread and written on the write queue's thread. Reading accepts
 * a store entirely or not at all. While `file_` is empty, everything lives in memory only. The
 * methods take no lock, so calls must not overlap.
 */
#include "platform/services/NotificationService.h"

#include "platform/files/RegularFile.h"
#include "platform/log/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/WriteQueue.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/Clock.h"
#include "platform/system/DataPaths.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fmt/chrono.h>
#include <fmt/format.h>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

using nlohmann::json;
using std::chrono::seconds;
using std::chrono::system_clock;

// The store keeps this many delivered notifications, the latest ones.
constexpr std::size_t kDeliveredKept = 100;
// A store with another number is refused by `parseNotificationStore` and moved aside by `load`, so
// raising this without also reading the earlier layout loses what players have scheduled.
constexpr int kFormat = 1;

// A store whose content does not fit; its message says what is wrong.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A JSON integer within the range of `Integer`. Fractions and numbers out of range are refused:
// converting them would truncate, or be undefined.
template <class Integer> Integer integerFrom(const json& value) {
    // The JSON library reports unsigned numbers as integers too, so this branch has to come first:
    // a value above the signed 64-bit range would be misread by the next one. For `int`,
    // 2147483647 is returned, while 2147483648 leaves the branch and reaches the last throw.
    if (value.is_number_unsigned()) {
        if (const auto number = value.get<std::uint64_t>();
            number <= static_cast<std::uint64_t>(std::numeric_limits<Integer>::max()))
            return static_cast<Integer>(number);
    } else if (value.is_number_integer()) {
        if (const auto number = value.get<std::int64_t>();
            number >= std::numeric_limits<Integer>::min() && number <= std::numeric_limits<Integer>::max())
            return static_cast<Integer>(number);
    } else if (!value.is_number()) {
        throw StoreError(fmt::format("{} where a number belongs", value.type_name()));
    }
    // Reached by integers out of range and by floating-point numbers; 1.0 is refused as well as
    // 1.5, because the library holds both as floating point.
    throw StoreError(fmt::format("{} is not an integer in the range of the store", value.dump()));
}

// Succeeds only when the whole text is one number that fits an `int`: an empty text, "1x" and an
// overflowing number all give nullopt.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (failure != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads the layout that `formatLocal` writes, such as 2024-03-05T07:08:09; the two must change
// together, or stored times no longer load.
std::optional<LocalTime> parseLocal(std::string_view text) {
    // The length is compared first, which keeps the fixed indexes and the substrings below inside
    // the text.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    const auto hour = digits(text.substr(11, 2));
    const auto minute = digits(text.substr(14, 2));
    const auto second = digits(text.substr(17, 2));
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *day < 1 || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    // Refuses days that the month does not have: 2023-02-29 passes the checks above, but 2023 is
    // no leap year.
    if (!date.ok())
        return std::nullopt;
    return std::chrono::local_days(date) + std::chrono::hours(*hour) + std::chrono::minutes(*minute) +
           seconds(*second);
}

// These names are written to the store, so renaming one makes existing stores that hold the old
// name unreadable. The last return serves a value outside the enumerators.
std::string_view visibilityName(LockScreenVisibility visibility) {
    switch (visibility) {
    case LockScreenVisibility::Public:
        return "public";
    case LockScreenVisibility::Private:
        return "private";
    case LockScreenVisibility::Secret:
        return "secret";
    }
    return "public";
}

// Inverts `visibilityName` by trying its result for each listed value, so the spelling lives in
// one place. A new enumerator has to be added to this list as well as to the switch, or a store
// that holds it is refused.
LockScreenVisibility visibilityFrom(const std::string& name) {
    for (const auto visibility :
         {LockScreenVisibility::Public, LockScreenVisibility::Private, LockScreenVisibility::Secret})
        if (visibilityName(visibility) == name)
            return visibility;
    throw StoreError("unknown lock-screen visibility '" + name + "'");
}

// Compares with the known enumerators instead of casting, so a number without an enumerator fails
// the reading and does not become an importance that no code handles.
NotificationImportance importanceFrom(int value) {
    for (const auto importance : {NotificationImportance::None, NotificationImportance::Low,
                                  NotificationImportance::Default, NotificationImportance::High})
        if (static_cast<int>(importance) == value)
            return importance;
    throw StoreError(fmt::format("unknown importance {}", value));
}

// A value that is not a string makes `get` throw the library's own exception, which
// `parseNotificationStore` catches along with StoreError.
LocalTime localFrom(const json& value) {
    const auto parsed = parseLocal(value.get<std::string>());
    if (!parsed)
        throw StoreError("malformed time '" + value.get<std::string>() + "'");
    return *parsed;
}

// Used for the store and for `describe`, so a changed key shows up in both. `channelFrom` must
// read the same keys and the same forms: the importance as a number, the visibility as a name.
json channelJson(const NotificationChannel& channel) {
    return {{"id", channel.id},
            {"name", channel.name},
            {"description", channel.description},
            {"importance", static_cast<int>(channel.importance)},
            {"group", channel.group},
            {"canBypassDnd", channel.canBypassDnd},
            {"canShowBadge", channel.canShowBadge},
            {"enableLights", channel.enableLights},
            {"enableVibration", channel.enableVibration},
            {"vibrationPattern", channel.vibrationPattern},
            {"lockScreenVisibility", visibilityName(channel.lockScreenVisibility)}};
}

// `at` throws for an absent key, which makes every key here required. Adding one therefore refuses
// stores written before it, unless its absence is handled.
NotificationChannel channelFrom(const json& value) {
    NotificationChannel channel;
    channel.id = value.at("id").get<std::string>();
    if (channel.id.empty())
        throw StoreError("a channel without an identifier");
    channel.name = value.at("name").get<std::string>();
    channel.description = value.at("description").get<std::string>();
    channel.importance = importanceFrom(integerFrom<int>(value.at("importance")));
    channel.group = value.at("group").get<std::string>();
    channel.canBypassDnd = value.at("canBypassDnd").get<bool>();
    channel.canShowBadge = value.at("canShowBadge").get<bool>();
    channel.enableLights = value.at("enableLights").get<bool>();
    channel.enableVibration = value.at("enableVibration").get<bool>();
    for (const json& length : value.at("vibrationPattern"))
        channel.vibrationPattern.push_back(integerFrom<std::int64_t>(length));
    channel.lockScreenVisibility = visibilityFrom(value.at("lockScreenVisibility").get<std::string>());
    return channel;
}

// The key "repeatSeconds" is written as null for a notification that fires once, since
// `scheduledFrom` requires the key to be present. The first and the next fire time are both kept,
// because `poll` advances only the latter.
json scheduledJson(const ScheduledNotification& entry) {
    json value = {{"id", entry.id},
                  {"channel", entry.channel},
                  {"title", entry.notification.title},
                  {"text", entry.notification.text},
                  {"fireTime", NotificationService::formatLocal(entry.notification.fireTime)},
                  {"nextFireTime", NotificationService::formatLocal(entry.nextFireTime)},
                  {"repeatSeconds", nullptr}};
    if (entry.notification.repeatInterval)
        value["repeatSeconds"] = entry.notification.repeatInterval->count();
    return value;
}

ScheduledNotification scheduledFrom(const json& value) {
    ScheduledNotification entry;
    entry.id = integerFrom<int>(value.at("id"));
    entry.channel = value.at("channel").get<std::string>();
    entry.notification.title = value.at("title").get<std::string>();
    entry.notification.text = value.at("text").get<std::string>();
    entry.notification.fireTime = localFrom(value.at("fireTime"));
    entry.nextFireTime = localFrom(value.at("nextFireTime"));
    if (const json& repeat = value.at("repeatSeconds"); !repeat.is_null()) {
        const auto interval = seconds(integerFrom<std::int64_t>(repeat));
        // The same limits as in `sendNotification`. `poll` divides by the interval, so a zero from
        // an edited store must not get through.
        if (interval <= seconds(0) || interval > NotificationService::longestRepeat)
            throw StoreError(fmt::format("notification {} repeats every {} s", entry.id, interval.count()));
        entry.notification.repeatInterval = interval;
    }
    // Identifiers are handed out from 1 upwards, so a lower one cannot come from
    // `sendNotification`.
    if (entry.id < 1)
        throw StoreError(fmt::format("a notification with the identifier {}", entry.id));
    return entry;
}

json deliveredJson(const DeliveredNotification& record) {
    return {{"id", record.id},
            {"channel", record.channel},
            {"title", record.title},
            {"text", record.text},
            {"dueTime", NotificationService::formatLocal(record.dueTime)},
            {"deliveredAt", NotificationService::formatLocal(record.deliveredAt)},
            {"missed", record.missed},
            {"shown", record.shown}};
}

DeliveredNotification deliveredFrom(const json& value) {
    DeliveredNotification record;
    record.id = integerFrom<int>(value.at("id"));
    record.channel = value.at("channel").get<std::string>();
    record.title = value.at("title").get<std::string>();
    record.text = value.at("text").get<std::string>();
    record.dueTime = localFrom(value.at("dueTime"));
    record.deliveredAt = localFrom(value.at("deliveredAt"));
    record.missed = value.at("missed").get<bool>();
    record.shown = value.at("shown").get<bool>();
    return record;
}

} // namespace

// Returns either the content or a description of the problem, and lets no standard exception out.
// The content is built in a local object, so one bad entry discards the whole reading and the
// caller never sees half a store.
NotificationStoreReading parseNotificationStore(std::string_view text) {
    try {
        const json store = json::parse(text);
        if (!store.is_object() || integerFrom<int>(store.at("format")) != kFormat)
            throw StoreError("not a notification store of format " + std::to_string(kFormat));
        NotificationStoreContent content;
        for (const json& value : store.at("channels"))
            content.channels.push_back(channelFrom(value));
        for (const json& value : store.at("scheduled"))
            content.scheduled.push_back(scheduledFrom(value));
        for (const json& value : store.at("delivered"))
            content.delivered.push_back(deliveredFrom(value));
        content.nextId = integerFrom<int>(store.at("nextId"));
        // `sendNotification` hands out `nextId` itself, so an entry at or above it could later
        // share its identifier with a new one. With a scheduled entry 7, a next identifier of 8 is
        // accepted and 7 is refused.
        for (const ScheduledNotification& entry : content.scheduled)
            if (entry.id >= content.nextId)
                throw StoreError(fmt::format("notification {} is not below the next identifier {}", entry.id,
                                             content.nextId));
        return {std::move(content), {}};
    } catch (const std::exception& problem) {
        return {std::nullopt, problem.what()};
    }
}

// The inverse of `parseNotificationStore`. The JSON library throws when it writes a string that is
// not UTF-8, which is why `registerChannel` and `sendNotification` refuse such texts before they
// enter the lists.
std::string formatNotificationStore(const NotificationStoreContent& content) {
    // The arrays are created even when they stay empty, because the reading side requires all
    // three keys.
    json store = {{"format", kFormat},
                  {"nextId", content.nextId},
                  {"channels", json::array()},
                  {"scheduled", json::array()},
                  {"delivered", json::array()}};
    for (const NotificationChannel& channel : content.channels)
        store["channels"].push_back(channelJson(channel));
    for (const ScheduledNotification& entry : content.scheduled)
        store["scheduled"].push_back(scheduledJson(entry));
    for (const DeliveredNotification& record : content.delivered)
        store["delivered"].push_back(deliveredJson(record));
    return store.dump(2) + "\n";
}

// The write queue is made first, so that it goes after the service at exit: the service's last
// writes then run while it is still there.
NotificationService::NotificationService() : openedAt_(toLocal(system_clock::now())) {
    WriteQueue::instance();
}

NotificationService::~NotificationService() {
    WriteQueue::instance().drain();
}

NotificationService& NotificationService::instance() {
    static NotificationService service;
    return service;
}

std::filesystem::path NotificationService::defaultFile() {
    return DataPaths::dataFolder() / "notifications.json";
}

// `close` comes first: it lets pending writes finish, so reopening the same file reads its latest
// state, and it empties the lists that `load` fills. A time source has to be set before this call
// if `openedAt_` is to follow it.
void NotificationService::open(const std::filesystem::path& file) {
    close();
    file_ = file;
    openedAt_ = localNow();
    load();
}

// Nothing is saved here, since each change was already posted when it was made. The time source
// and the desktop setting are kept. Afterwards the service still works, but in memory only.
void NotificationService::close() {
    // The writes queued so far reach the file before it is let go (or read again by `open`).
    WriteQueue::instance().drain();
    file_.clear();
    channels_.clear();
    scheduled_.clear();
    delivered_.clear();
    nextId_ = 1;
    openedAt_ = localNow();
}

// Expects the empty state that `close` leaves, because two paths return without touching the
// lists.
void NotificationService::load() {
    const RegularFileRead read = readRegularFile(file_);
    // `file_` stays set, so the first change creates the store.
    if (read.status == RegularFileRead::Status::Missing)
        return;
    if (read.status != RegularFileRead::Status::Read) {
        Log::error(
            fmt::format("Cannot read the notification store '{}' ({}); notifications are kept in memory only",
                        file_.string(), read.reason));
        // Without a path `save` does nothing, so a store that exists but could not be read is not
        // overwritten with an empty one.
        file_.clear();
        return;
    }
    const std::string& bytes = read.bytes;
    NotificationStoreReading reading = parseNotificationStore(bytes);
    if (reading.content) {
        channels_ = std::move(reading.content->channels);
        scheduled_ = std::move(reading.content->scheduled);
        delivered_ = std::move(reading.content->delivered);
        nextId_ = reading.content->nextId;
    } else {
        // Renaming keeps the damaged content and frees the path for the next `save`. If the rename
        // fails, the path is cleared instead, so that the damaged file stays as it is.
        const std::filesystem::path aside = damagedFileAside(file_);
        std::error_code failure;
        std::filesystem::rename(file_, aside, failure);
        if (failure) {
            Log::error(fmt::format("Notification store '{}' is unreadable ({}) and could not be moved aside "
                                   "({}); notifications are kept in memory only",
                                   file_.string(), reading.problem, failure.message()));
            file_.clear();
            return;
        }
        Log::error(fmt::format(
            "Notification store '{}' was unreadable ({}); moved it aside to '{}' and started a fresh one",
            file_.string(), reading.problem, aside.string()));
    }
}

// The lambda owns copies of the path and the finished text, so the write does not touch members
// that change meanwhile or a path that `close` clears.
void NotificationService::save() const {
    if (file_.empty())
        return;
    // Written whole on the write queue's thread, so that the frame never waits for the disk.
    WriteQueue::instance().post(
        [file = file_, text = formatNotificationStore({channels_, scheduled_, delivered_, nextId_})] {
            // A failed write is logged and not repeated, but the next change writes the complete
            // state again and so makes up for it.
            if (const std::string failure = writeFileDurably(file, text); !failure.empty())
                Log::error("Could not save the notifications: " + failure);
        });
}

// Adds a channel or replaces the one with the same identifier in place, so identifiers stay unique
// among registered channels and the order of registration is kept.
void NotificationService::registerChannel(const NotificationChannel& channel) {
    if (channel.id.empty()) {
        Log::warning("Refused a notification channel without an identifier");
        return;
    }
    if (!isUtf8(channel.id) || !isUtf8(channel.name) || !isUtf8(channel.description) ||
        !isUtf8(channel.group)) {
        Log::warning("Refused a notification channel whose texts are not UTF-8");
        return;
    }
    const auto found = std::find_if(channels_.begin(), channels_.end(),
                                    [&](const NotificationChannel& known) { return known.id == channel.id; });
    if (found != channels_.end()) {
        // An unchanged channel causes no write, so registering the same channels at each start
        // costs no disk access.
        if (*found == channel)
            return;
        *found = channel;
    } else {
        channels_.push_back(channel);
    }
    save();
}

// Returns a copy, which stays valid when a later registration makes the vector move its elements.
std::optional<NotificationChannel> NotificationService::channel(std::string_view id) const {
    const auto found = std::find_if(channels_.begin(), channels_.end(),
                                    [&](const NotificationChannel& known) { return known.id == id; });
    if (found == channels_.end())
        return std::nullopt;
    return *found;
}

std::vector<NotificationChannel> NotificationService::channels() const {
    return channels_;
}

// Returns the new identifier, or nullopt with a warning when the notification is refused. A fire
// time in the past is accepted and falls due at the next `poll`.
std::optional<int> NotificationService::sendNotification(const Notification& notification,
                                                         std::string_view channelId) {
    // Checked before the other conditions, whose warnings print the title.
    if (!isUtf8(notification.title) || !isUtf8(notification.text)) {
        Log::warning("Refused a notification whose title or text is not UTF-8");
        return std::nullopt;
    }
    if (!channel(channelId)) {
        Log::warning(fmt::format("Refused the notification '{}': no channel '{}' is registered",
                                 notification.title, channelId));
        return std::nullopt;
    }
    if (notification.repeatInterval &&
        (*notification.repeatInterval <= seconds(0) || *notification.repeatInterval > longestRepeat)) {
        Log::warning(fmt::format("Refused the notification '{}': it repeats every {} s", notification.title,
                                 notification.repeatInterval->count()));
        return std::nullopt;
    }
    // Taken after all checks, so a refused notification uses up no identifier.
    const int id = nextId_++;
    // The next fire time starts as the first one; for a repeating notification `poll` then moves
    // it forward.
    scheduled_.push_back({id, std::string(channelId), notification, notification.fireTime});
    save();
    Log::info(fmt::format("Notification {} scheduled on '{}' for {}{}: {}", id, channelId,
                          formatLocal(notification.fireTime),
                          notification.repeatInterval
                              ? fmt::format(", repeating every {} s", notification.repeatInterval->count())
                              : std::string(),
                          notification.title));
    return id;
}

void NotificationService::poll() {
    poll(now());
}

// Walks the entries in the order they were scheduled, not by time, so it has to look at all of
// them. Times are compared as wall-clock times: a repeat of 86400 s keeps its hour of the day
// across a daylight-saving change.
void NotificationService::poll(system_clock::time_point when) {
    // Runs before the early return below, so finished child processes are collected even when no
    // notification is due.
    reapChildren();
    const LocalTime current = toLocal(when);
    bool changed = false;
    for (auto entry = scheduled_.begin(); entry != scheduled_.end();) {
        // A notification due exactly now is delivered. `deliver` must not add to or remove from
        // `scheduled_`, as that would invalidate this iterator.
        if (entry->nextFireTime > current) {
            ++entry;
            continue;
        }
        changed = true;
        const auto& interval = entry->notification.repeatInterval;
        if (!interval) {
            deliver(*entry, entry->nextFireTime, current);
            entry = scheduled_.erase(entry);
            continue;
        }
        // The latest occurrence that has come is delivered; the ones before it are passed over.
        const auto passed = (current - entry->nextFireTime) / *interval;
        // The division drops the remainder. With a next fire time of 10:00, an interval of 3600 s
        // and a current time of 13:25, 12300 / 3600 gives 3, so 13:00 is delivered and the next
        // fire time becomes 14:00. That lies after the current time, so an entry is delivered at
        // most once per poll.
        const LocalTime due = entry->nextFireTime + passed * *interval;
        deliver(*entry, due, current);
        entry->nextFireTime = due + *interval;
        ++entry;
    }
    if (!changed)
        return;
    // Trimmed once after the loop, from the front, where the oldest records are: 103 records lose
    // the first 3.
    if (delivered_.size() > kDeliveredKept)
        delivered_.erase(delivered_.begin(), delivered_.begin() + static_cast<std::ptrdiff_t>(
                                                                      delivered_.size() - kDeliveredKept));
    save();
}

// Adds the record without saving; `poll` saves once for all the entries of a pass.
void NotificationService::deliver(const ScheduledNotification& entry, LocalTime due, LocalTime current) {
    // Missed means due before the store was opened: due at 08:00 and opened at 09:00 gives true. A
    // missed notification may still be shown. `shown` starts as false and changes only through the
    // desktop attempt below.
    DeliveredNotification record{entry.id, entry.channel, entry.notification.title, entry.notification.text,
                                 due,      current,       due < openedAt_,          false};
    // Looked up at delivery, so changes to the channel since scheduling count. The channel may be
    // absent, because a loaded store is not checked for entries that name an unknown one; such a
    // notification is recorded but not shown.
    const std::optional<NotificationChannel> target = channel(entry.channel);
    if (desktop_ && target && target->importance != NotificationImportance::None)
        record.shown = showOnDesktop(*target, record);
    Log::info(fmt::format("Notification {} fell due{} at {} and was {}: {}", record.id,
                          record.missed ? " while the game was not running" : "", formatLocal(due),
                          record.shown ? "shown" : "recorded", record.title));
    delivered_.push_back(std::move(record));
}

// An empty source returns to `Clock::now()`. `openedAt_` keeps its value until the next `open` or
// `close`, so a source set in between shifts which notifications count as missed.
void NotificationService::setTimeSource(std::function<system_clock::time_point()> source) {
    timeSource_ = std::move(source);
}

system_clock::time_point NotificationService::now() const {
    return timeSource_ ? timeSource_() : Clock::now();
}

LocalTime NotificationService::localNow() const {
    return toLocal(now());
}

// Gives the wall-clock reading in the process's time zone, in whole seconds. When clocks go back,
// two different instants give the same result.
LocalTime NotificationService::toLocal(system_clock::time_point when) {
    // Rounded down first, so that the conversion to `time_t` has no fraction left to round. The
    // variable hides the name `seconds` declared above, hence the full `std::chrono::seconds` in
    // this function.
    const std::time_t seconds = system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(when));
    std::tm local{};
    localtime_r(&seconds, &local);
    // `tm` counts years from 1900 and months from 0, so a `tm_year` of 124 and a `tm_mon` of 0
    // become January 2024.
    const std::chrono::year_month_day date{std::chrono::year(local.tm_year + 1900),
                                           std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                           std::chrono::day(static_cast<unsigned>(local.tm_mday))};
    return std::chrono::local_days(date) + std::chrono::hours(local.tm_hour) +
           std::chrono::minutes(local.tm_min) + std::chrono::seconds(local.tm_sec);
}

// Reverses `toLocal`, except around clock changes: a skipped local time does not exist and a
// repeated one stands for two instants, so `mktime` has to settle on one.
system_clock::time_point NotificationService::fromLocal(LocalTime when) {
    // Rounding down to the day leaves a time of day from 0 up to, but not including, 24 hours.
    const auto day = std::chrono::floor<std::chrono::days>(when);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(when - day);
    std::tm local{};
    local.tm_year = static_cast<int>(date.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    local.tm_hour = static_cast<int>(time.hours().count());
    local.tm_min = static_cast<int>(time.minutes().count());
    local.tm_sec = static_cast<int>(time.seconds().count());
    // Let mktime decide daylight saving for that day.
    local.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&local));
}

// Zero padding gives years of four digits the fixed 19 characters that `parseLocal` demands. No
// zone is written, so a stored time means the same clock reading wherever it is loaded.
std::string NotificationService::formatLocal(LocalTime when) {
    const auto day = std::chrono::floor<std::chrono::days>(when);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss time(when - day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       time.hours().count(), time.minutes().count(), time.seconds().count());
}

// Affects later deliveries only. While it is off, notifications still fall due and are recorded
// with `shown` false.
void NotificationService::setDesktopEnabled(bool enabled) {
    desktop_ = enabled;
}

std::vector<ScheduledNotification> NotificationService::scheduled() const {
    return scheduled_;
}

std::vector<DeliveredNotification> NotificationService::delivered() const {
    return delivered_;
}

// Uses the same entry layout as the store but leaves out the format and the next identifier, so
// the result cannot be read back as a store.
json NotificationService::describe() const {
    json answer = {{"channels", json::array()}, {"scheduled", json::array()}, {"delivered", json::array()}};
    for (const NotificationChannel& known : channels_)
        answer["channels"].push_back(channelJson(known));
    for (const ScheduledNotification& entry : scheduled_)
        answer["scheduled"].push_back(scheduledJson(entry));
    for (const DeliveredNotification& record : delivered_)
        answer["delivered"].push_back(deliveredJson(record));
    return answer;
}

} // namespace engine
