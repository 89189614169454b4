// How a windowed run shows a delivered notification on a desktop: notify-send, started without
// a shell, reaped at the next due check.
#include "platform/log/Log.h"
#include "platform/services/NotificationService.h"
#include "platform/system/AppIdentity.h"
#include "platform/system/ChildProcess.h"

#include <cstring>
#include <fmt/format.h>
#include <optional>
#include <string_view>

namespace engine {

namespace {

std::string_view urgencyFor(NotificationImportance importance) {
    return importance == NotificationImportance::Low ? "--urgency=low" : "--urgency=normal";
}

} // namespace

bool NotificationService::showOnDesktop(const NotificationChannel& target,
                                        const DeliveredNotification& record) {
    std::string program = "notify-send";
    std::string appName = "--app-name=" + AppIdentity::current().displayName;
    std::string urgency(urgencyFor(target.importance));
    // "--" ends the options, so a title that starts with "-" is shown rather than read as one.
    const ChildProcess::Started sender =
        ChildProcess::start({program, appName, urgency, "--", record.title, record.text});
    if (!sender.ok()) {
        if (!desktopFailureLogged_) {
            desktopFailureLogged_ = true;
            Log::warning(
                fmt::format("Cannot show notifications on the desktop: notify-send could not be started "
                            "({}); they are recorded only",
                            std::strerror(sender.error)));
        }
        return false;
    }
    children_.push_back(sender.id);
    return true;
}

void NotificationService::reapChildren() {
    std::erase_if(children_, [this](pid_t child) {
        const std::optional<ChildProcess::Ended> ended = ChildProcess::reapIfEnded(child);
        if (!ended)
            return false;
        if (ended->waited && !ended->succeeded() && !desktopFailureLogged_) {
            desktopFailureLogged_ = true;
            Log::warning(fmt::format("notify-send could not show a notification (exit status {}); is a "
                                     "notification daemon running?",
                                     ended->exitCode));
        }
        return true;
    });
}

} // namespace engine
