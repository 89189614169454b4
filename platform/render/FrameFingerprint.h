#pragma once

#include "platform/render/Painter.h"

#include <cstdint>
#include <string_view>

namespace render {

// A painter that draws nothing: it folds every call and its arguments into one 64-bit value, so
// that two frames that would draw the same picture have the same fingerprint. The frame loop
// draws and presents only when the fingerprint changes.
//
// A sprite counts by what it shows (its file or its picture's id) and where it lives; a text by
// its characters and style.
class FrameFingerprint final : public Painter {
public:
    std::uint64_t value() const { return hash_; }

    void clear(engine::Color color) override;
    void pushClip(PixelRect area) override;
    void popClip() override;
    void fillRect(PixelRect area, engine::Color color) override;
    void drawSprite(const Sprite& sprite, PixelRect area, engine::Color tint, const Fill& fill) override;
    void drawPicture(const Picture& picture, PixelRect area, engine::Rect uv, engine::Color tint) override;
    void drawText(const std::string& text, PixelRect box, const TextStyle& style) override;

private:
    void mix(std::uint64_t word);
    void mix(float value);
    void mix(std::string_view text);
    void mix(PixelRect area);
    void mix(engine::Color color);

    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

} // namespace render
