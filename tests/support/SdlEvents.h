#pragma once

#include <cstdint>

namespace testsupport {

// Puts events in SDL's queue as a window would, for tests of the SDL backend's input. Positions
// are in window coordinates for the mouse and normalised (0..1) for fingers.
enum class Press { Down, Up };
enum class MouseSource { Mouse, SynthesisedFromTouch };

void pushMouseButton(Press press, int x, int y, MouseSource source = MouseSource::Mouse);
void pushFinger(Press press, float x, float y, std::int64_t fingerId);
void pushBackKey();
void pushFocus(bool gained);
enum class WindowChange { Minimised, Hidden, Restored, Shown };
void pushWindowChange(WindowChange change);
// A phone app's lifecycle events.
enum class AppLifecycle { WillEnterBackground, DidEnterForeground };
void pushAppLifecycle(AppLifecycle stage);
void pushQuit();

} // namespace testsupport
