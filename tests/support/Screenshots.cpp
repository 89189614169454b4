/*
 * Renders the engine's scene through the SDL backend, optionally saves it, and samples single
 * pixels from the result.
 */
#include "tests/support/Screenshots.h"

#include "platform/render/SceneRenderer.h"
#include "platform/render/SdlBackend.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

void drawFrame(engine::Engine& engine, render::SdlBackend& backend, std::string_view name) {
    backend.beginFrame();
    render::SceneRenderer::render(engine, backend.painter());
    // An unset or empty variable saves nothing.
    if (const char* folder = std::getenv("BINGO_SCREENSHOT_DIR"); folder && *folder) {
        std::filesystem::create_directories(folder);
        backend.savePng(std::filesystem::path(folder) / (std::string(name) + ".png"));
    }
}

Pixel pixelAt(render::SdlBackend& backend, float xFraction, float yFraction) {
    const render::ScreenArea area = backend.gameArea();
    const auto pixels = backend.readPixels();
    // A fraction of 1 would fall just past the edge: at width 100 it gives 100, capped to 99.
    const int x = std::min(area.width - 1, static_cast<int>(xFraction * static_cast<float>(area.width)));
    const int y = std::min(area.height - 1, static_cast<int>(yFraction * static_cast<float>(area.height)));
    // Pixels lie row by row with four values each, of which the first three are returned: at width
    // 100, x 2 and y 1 start at (100 + 2) * 4 = 408.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(area.width) + static_cast<std::size_t>(x)) *
        4;
    return {pixels[at], pixels[at + 1], pixels[at + 2]};
}

} // namespace testsupport
