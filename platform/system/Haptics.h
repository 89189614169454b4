#pragma once

#include <functional>

namespace engine {

// Short vibrations. Each pulse is counted, so that tests and automation can see it, and handed to
// the rumble handler that the platform backend installs (it rumbles an open game controller when
// one can). Main thread only.
class Haptics {
public:
    static void pulse();
    static int pulseCount();
    static void resetCount();

    // Called on every pulse; an empty function removes the handler.
    static void setRumbleHandler(std::function<void()> handler);
};

} // namespace engine
