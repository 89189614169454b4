// How the browser build shows a delivered notification: the page's Notification API, once the
// player has allowed it. The page asks for that permission on a tap, never at load; until it is
// granted (and where the API is missing) notifications are recorded only.
#include "platform/log/Log.h"
#include "platform/services/NotificationService.h"

#include <emscripten/emscripten.h>

namespace engine {

namespace {

// 1: shown; 0: not allowed (yet); -1: the browser has no Notification API.
// JavaScript, not C++:
// clang-format off
EM_JS(int, showPageNotification, (const char* title, const char* text, int quiet), {
    if (typeof Notification === "undefined")
        return -1;
    if (Notification.permission !== "granted")
        return 0;
    try {
        new Notification(UTF8ToString(title), { body: UTF8ToString(text), silent: quiet !== 0 });
        return 1;
    } catch (error) {
        // Some mobile browsers allow notifications only through a service worker.
        if (navigator.serviceWorker && navigator.serviceWorker.controller) {
            navigator.serviceWorker.ready.then(function(registration) {
                registration.showNotification(UTF8ToString(title), { body: UTF8ToString(text) });
            });
            return 1;
        }
        return 0;
    }
});
// clang-format on

} // namespace

bool NotificationService::showOnDesktop(const NotificationChannel& target,
                                        const DeliveredNotification& record) {
    const int shown = showPageNotification(record.title.c_str(), record.text.c_str(),
                                           target.importance == NotificationImportance::Low ? 1 : 0);
    if (shown <= 0 && !desktopFailureLogged_) {
        desktopFailureLogged_ = true;
        Log::info(shown < 0 ? "This browser has no notifications; they are recorded only"
                            : "Notifications are not allowed on this page (yet); they are recorded only");
    }
    return shown > 0;
}

void NotificationService::reapChildren() {}

} // namespace engine
