#pragma once

#include "platform/render/Painter.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace testsupport {

// One text as the player sees it: the rectangle its glyphs (and their outline) cover, in pixels of
// the game area, y down.
struct DrawnText {
    std::string text;
    render::PixelRect area;
    float pixelSize = 0;
    // The text's own box, which it is laid out in.
    render::PixelRect box;
    // A word too wide for the box on its own was broken inside.
    bool brokenWord = false;
    // The clip it is drawn under (a scroll view's or a mask's), none when `clipped` is false.
    render::PixelRect clip;
    bool clipped = false;
};

// The part of a drawn text that shows through its clip: empty (zero size) when none does.
render::PixelRect visiblePart(const DrawnText& drawn);

// Draws the engine's live tree once, at its current screen size, and returns every text drawn, in
// drawing order. Texts are measured with the fonts, sizes, wrapping and alignment that the SDL
// painter draws them with, so that layout tests can check what a player would read.
std::vector<DrawnText> drawnTexts(engine::Engine& engine);

// The first drawn text that reads exactly `text`; throws when there is none.
const DrawnText& drawnText(const std::vector<DrawnText>& texts, std::string_view text);

// The space between two rectangles along x (negative when they overlap), and along y.
float horizontalGap(const render::PixelRect& a, const render::PixelRect& b);
float verticalGap(const render::PixelRect& a, const render::PixelRect& b);

} // namespace testsupport
