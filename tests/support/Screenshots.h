#pragma once

#include <string_view>

namespace engine {
class Engine;
}
namespace render {
class SdlBackend;
}

namespace testsupport {

// Draws what the player sees now. When the environment names a folder in BINGO_SCREENSHOT_DIR the
// frame is also written there as `<name>.png`, for people to look at; tests read the pixels back
// with `pixelAt` either way.
void drawFrame(engine::Engine& engine, render::SdlBackend& backend, std::string_view name);

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;
};

// The pixel of the frame drawn last at a point given as fractions of the game area (0, 0 top left).
Pixel pixelAt(render::SdlBackend& backend, float xFraction, float yFraction);

} // namespace testsupport
