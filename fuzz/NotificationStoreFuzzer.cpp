// Feeds arbitrary bytes to the reader of the notification store file. Beyond the sanitizers'
// checks: a reading is repeatable, a refused file says why, an accepted one keeps its identifiers
// below the next one and its repeats positive and at most a year long, and writing it back gives
// a file that reads the same.
#include "platform/services/NotificationService.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::NotificationStoreReading first = engine::parseNotificationStore(text);
    const engine::NotificationStoreReading second = engine::parseNotificationStore(text);
    if (first.content != second.content || first.problem != second.problem)
        __builtin_trap();
    if (first.content.has_value() == !first.problem.empty())
        __builtin_trap();
    if (!first.content)
        return 0;
    for (const engine::ScheduledNotification& entry : first.content->scheduled) {
        if (entry.id < 1 || entry.id >= first.content->nextId)
            __builtin_trap();
        if (entry.notification.repeatInterval &&
            (*entry.notification.repeatInterval <= std::chrono::seconds(0) ||
             *entry.notification.repeatInterval > engine::NotificationService::longestRepeat))
            __builtin_trap();
    }
    const engine::NotificationStoreReading again =
        engine::parseNotificationStore(engine::formatNotificationStore(*first.content));
    if (again.content != first.content)
        __builtin_trap();
    return 0;
}
