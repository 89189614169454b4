/*
 * Each function fills a zeroed SDL_Event and pushes it; SDL copies the event into its queue, so
 * the local may go out of scope. Nothing reacts until the code under test next reads the queue.
 */
#include "tests/support/SdlEvents.h"

#include <SDL2/SDL.h>

namespace testsupport {

void pushMouseButton(Press press, int x, int y, MouseSource source) {
    SDL_Event event{};
    event.type = press == Press::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = press == Press::Down ? SDL_PRESSED : SDL_RELEASED;
    // SDL gives mouse events that it derives from touches this special id, which lets a receiver
    // tell them from a real mouse.
    event.button.which = source == MouseSource::Mouse ? 0 : SDL_TOUCH_MOUSEID;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void pushFinger(Press press, float x, float y, std::int64_t fingerId) {
    SDL_Event event{};
    event.type = press == Press::Down ? SDL_FINGERDOWN : SDL_FINGERUP;
    // All fingers share one touch device, so only `fingerId` tells simultaneous touches apart.
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = fingerId;
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1;
    SDL_PushEvent(&event);
}

void pushBackKey() {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // Only the scancode is filled in; the key symbol stays 0, so a receiver has to recognise this
    // key by its scancode.
    event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&event);
}

void pushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

void pushWindowChange(WindowChange change) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // There is no default case: a new enumerator needs its own case, or the event goes out with
    // subtype 0.
    switch (change) {
    case WindowChange::Minimised:
        event.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case WindowChange::Hidden:
        event.window.event = SDL_WINDOWEVENT_HIDDEN;
        break;
    case WindowChange::Restored:
        event.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    case WindowChange::Shown:
        event.window.event = SDL_WINDOWEVENT_SHOWN;
        break;
    }
    SDL_PushEvent(&event);
}

void pushAppLifecycle(AppLifecycle stage) {
    SDL_Event event{};
    event.type =
        stage == AppLifecycle::WillEnterBackground ? SDL_APP_WILLENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&event);
}

void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

} // namespace testsupport
