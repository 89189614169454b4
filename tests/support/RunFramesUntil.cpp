/*
 * Two ways to step the engine until a condition holds, one bounded by real time and the other by
 * simulated time.
 */
#include "tests/support/RunFramesUntil.h"

#include <chrono>
#include <thread>

namespace testsupport {

bool runFramesUntil(engine::Engine& engine, const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        engine.runFrame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool runGameTimeUntil(engine::Engine& engine, const std::function<bool()>& done, double limitSeconds) {
    constexpr double frame = 1.0 / 60;
    // With a limit of 0 one frame still runs, since the bound is inclusive.
    for (double ran = 0; ran <= limitSeconds; ran += frame) {
        if (done())
            return true;
        engine.runFrame(frame);
    }
    // Covers a condition that the last frame made true.
    return done();
}

} // namespace testsupport
