#pragma once

#include "platform/engine/Engine.h"

#include <string_view>

namespace testsupport {

// The whole app with its real scenes, on an empty settings store in which the rate popup and the
// tutorial have been seen, driven as a player drives it: a screen size, time, taps.
class AppScreen {
public:
    static constexpr double frame = 1.0 / 60;

    AppScreen();
    ~AppScreen();
    AppScreen(const AppScreen&) = delete;
    AppScreen& operator=(const AppScreen&) = delete;

    // A window of `width` x `height` pixels, all of it the game's as the window backend has it.
    void resize(int width, int height);
    // Runs whole frames for about `seconds` of game time.
    void runFor(double seconds);
    // An object by its path from a root, or a name unique among the live objects; throws when none.
    engine::Object& at(std::string_view path) const;
    // A tap at the object's centre, processed in one frame.
    void tap(std::string_view path);

    engine::Engine engine;
};

} // namespace testsupport
