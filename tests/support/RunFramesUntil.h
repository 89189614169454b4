#pragma once

#include "platform/engine/Engine.h"

#include <functional>

namespace testsupport {

// Runs frames of 1/60 s, with a short real pause after each so that worker threads (HTTP) make
// progress, until `done` holds. False when it still does not hold after 20 s of real time: a
// guard against a hung test, not a measure of speed.
bool runFramesUntil(engine::Engine& engine, const std::function<bool()>& done);

// Runs frames of 1/60 s of game time, checking `done` before each, until it holds or
// `limitSeconds` of frames have run. Returns whether it holds in the end.
bool runGameTimeUntil(engine::Engine& engine, const std::function<bool()>& done, double limitSeconds);

} // namespace testsupport
