/*
 * Keeps the pulse count and the rumble handler in one function-local static; a pulse is counted
 * first, whether or not a handler is installed.
 */
#include "platform/system/Haptics.h"

#include <utility>

namespace engine {

namespace {

struct HapticsState {
    int pulses = 0;
    std::function<void()> rumble;
};

HapticsState& state() {
    static HapticsState haptics;
    return haptics;
}

} // namespace

void Haptics::pulse() {
    ++state().pulses;
    // Calling an empty std::function would throw.
    if (state().rumble) {
        state().rumble();
    }
}

int Haptics::pulseCount() {
    return state().pulses;
}

void Haptics::resetCount() {
    state().pulses = 0;
}

void Haptics::setRumbleHandler(std::function<void()> handler) {
    state().rumble = std::move(handler);
}

} // namespace engine
