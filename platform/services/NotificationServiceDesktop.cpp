// How a windowed run shows a delivered notification on a desktop: notify-send, started without
// a shell, reaped at the next due check.
#include "platform/log/Log.h"
#include "platform/services/NotificationService.h"

#include <array>
#include <cstring>
#include <fmt/format.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {

std::string_view urgencyFor(NotificationImportance importance) {
    return importance == NotificationImportance::Low ? "--urgency=low" : "--urgency=normal";
}

} // namespace

bool NotificationService::showOnDesktop(const NotificationChannel& target,
                                        const DeliveredNotification& record) {
    std::string program = "notify-send";
    std::string appName = "--app-name=Bingo";
    std::string urgency(urgencyFor(target.importance));
    // "--" ends the options, so a title that starts with "-" is shown rather than read as one.
    std::string endOfOptions = "--";
    std::string title = record.title;
    std::string text = record.text;
    std::array<char*, 7> arguments{program.data(), appName.data(), urgency.data(), endOfOptions.data(),
                                   title.data(),   text.data(),    nullptr};
    pid_t child = 0;
    const int failure = posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments.data(), environ);
    if (failure != 0) {
        if (!desktopFailureLogged_) {
            desktopFailureLogged_ = true;
            Log::warning(
                fmt::format("Cannot show notifications on the desktop: notify-send could not be started "
                            "({}); they are recorded only",
                            std::strerror(failure)));
        }
        return false;
    }
    children_.push_back(child);
    return true;
}

void NotificationService::reapChildren() {
    std::erase_if(children_, [this](pid_t child) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == 0)
            return false;
        if (done == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0) && !desktopFailureLogged_) {
            desktopFailureLogged_ = true;
            Log::warning(fmt::format("notify-send could not show a notification (exit status {}); is a "
                                     "notification daemon running?",
                                     WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        }
        return true;
    });
}

} // namespace engine
