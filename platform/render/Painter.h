#pragma once

#include "platform/engine/Geometry.h"
#include "platform/render/Sprite.h"

#include <optional>
#include <string>

namespace render {

// A rectangle in pixels of the game area: x, y is the top-left corner, y grows downwards.
struct PixelRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// How much of an image is drawn. Horizontal and vertical fills start at the origin edge
// (0 left/bottom, 1 right/top); a radial fill starts at the top (origin 0, clockwise unless not).
struct Fill {
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    float amount = 1;
    bool clockwise = true;
};

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    float pixelSize = 32;
    bool bold = false;
    engine::Color color = engine::Color::black();
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    bool wrap = true;
    // An outline drawn around the glyphs, in pixels; 0 for none.
    float outlinePixels = 0;
    engine::Color outlineColor = engine::Color::black();
};

// How a text lays out at one size: its widest line and its lines' height, in pixels.
struct TextExtent {
    float width = 0;
    float height = 0;
    int lines = 0;
    // A word wider than the wrap width on its own, broken inside.
    bool brokenWord = false;
};

// What the scene renderer draws with. The SDL backend implements it for a window and for an
// offscreen surface alike; another backend (a browser, a phone) implements the same calls.
class Painter {
public:
    virtual ~Painter() = default;

    virtual void clear(engine::Color color) = 0;
    // Clips every later draw to `area` intersected with the current clip, until `popClip`.
    virtual void pushClip(PixelRect area) = 0;
    virtual void popClip() = 0;

    virtual void fillRect(PixelRect area, engine::Color color) = 0;
    // Draws the sprite stretched over `area`, tinted (multiplied) by `tint`, `fill` of it.
    virtual void drawSprite(const Sprite& sprite, PixelRect area, engine::Color tint, const Fill& fill) = 0;
    // Draws the part `uv` (0..1 of the picture, y down) of a picture over `area`.
    virtual void drawPicture(const Picture& picture, PixelRect area, engine::Rect uv, engine::Color tint) = 0;
    // Draws UTF-8 text laid out in `box`.
    virtual void drawText(const std::string& text, PixelRect box, const TextStyle& style) = 0;
    // How `text` would lay out at `pixelSize`, wrapped at `wrapWidth` pixels (0: only at
    // newlines). A painter without fonts cannot tell, and texts it draws keep their own size.
    virtual std::optional<TextExtent> measureText(const std::string& text, int pixelSize, bool bold,
                                                  int wrapWidth) {
        (void)text, (void)pixelSize, (void)bold, (void)wrapWidth;
        return std::nullopt;
    }
};

} // namespace render
