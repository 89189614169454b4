/*
 * Reduces a frame's drawing calls to one running 64-bit hash. Each painter method mixes in a tag
 * for its kind and then its arguments in a fixed order, and the `mix` overloads break these down
 * into 64-bit words. The state depends on the order of calls and no method resets it, so each
 * frame needs a fresh object.
 */
#include "platform/render/FrameFingerprint.h"

#include <cstring>

namespace render {

namespace {

// The tag goes in first, so that calls of different kinds with equal arguments still differ.
enum class Call : std::uint64_t { Clear = 1, PushClip, PopClip, FillRect, Sprite, Picture, Text };

} // namespace

void FrameFingerprint::mix(std::uint64_t word) {
    // A multiply-xorshift step: every bit of the word reaches every bit of the state.
    hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ULL;
    hash_ ^= hash_ >> 29;
}

void FrameFingerprint::mix(float value) {
    // The bits, not the value (memcpy, not std::bit_cast: the browser build's library lacks it).
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    // The cast picks the 64-bit overload; a 32-bit integer would be ambiguous between it and the
    // float one.
    mix(static_cast<std::uint64_t>(bits));
}

void FrameFingerprint::mix(std::string_view text) {
    // The length separates neighbouring texts, so "ab" then "c" differs from "a" then "bc". Ten
    // characters "abcdefghij" mix in 10, a word of the first eight, and 0x696A for "ij".
    mix(static_cast<std::uint64_t>(text.size()));
    std::uint64_t word = 0;
    int filled = 0;
    for (char c : text) {
        word = (word << 8) | static_cast<unsigned char>(c);
        if (++filled == 8) {
            mix(word);
            word = 0;
            filled = 0;
        }
    }
    if (filled > 0)
        mix(word);
}

void FrameFingerprint::mix(PixelRect area) {
    mix(area.x);
    mix(area.y);
    mix(area.width);
    mix(area.height);
}

void FrameFingerprint::mix(engine::Color color) {
    mix(color.r);
    mix(color.g);
    mix(color.b);
    mix(color.a);
}

void FrameFingerprint::clear(engine::Color color) {
    mix(static_cast<std::uint64_t>(Call::Clear));
    mix(color);
}

void FrameFingerprint::pushClip(PixelRect area) {
    mix(static_cast<std::uint64_t>(Call::PushClip));
    mix(area);
}

void FrameFingerprint::popClip() {
    mix(static_cast<std::uint64_t>(Call::PopClip));
}

void FrameFingerprint::fillRect(PixelRect area, engine::Color color) {
    mix(static_cast<std::uint64_t>(Call::FillRect));
    mix(area);
    mix(color);
}

void FrameFingerprint::drawSprite(const Sprite& sprite, PixelRect area, engine::Color tint,
                                  const Fill& fill) {
    mix(static_cast<std::uint64_t>(Call::Sprite));
    mix(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&sprite)));
    mix(sprite.path);
    // A sprite without a picture mixes in 0, which keeps the number of words per call the same.
    mix(sprite.picture ? sprite.picture->id : 0);
    mix(area);
    mix(tint);
    mix(static_cast<std::uint64_t>(fill.method));
    mix(static_cast<std::uint64_t>(static_cast<std::int64_t>(fill.origin)));
    mix(fill.amount);
    mix(static_cast<std::uint64_t>(fill.clockwise));
}

void FrameFingerprint::drawPicture(const Picture& picture, PixelRect area, engine::Rect uv,
                                   engine::Color tint) {
    mix(static_cast<std::uint64_t>(Call::Picture));
    mix(picture.id);
    mix(area);
    // Repacked as a `PixelRect` only to reuse its overload; these are still texture coordinates.
    mix(PixelRect{uv.x, uv.y, uv.width, uv.height});
    mix(tint);
}

void FrameFingerprint::drawText(const std::string& text, PixelRect box, const TextStyle& style) {
    mix(static_cast<std::uint64_t>(Call::Text));
    mix(text);
    mix(box);
    mix(style.pixelSize);
    mix(static_cast<std::uint64_t>(style.bold));
    mix(style.color);
    mix(static_cast<std::uint64_t>(style.horizontal));
    mix(static_cast<std::uint64_t>(style.vertical));
    mix(static_cast<std::uint64_t>(style.wrap));
    mix(style.outlinePixels);
    mix(style.outlineColor);
}

} // namespace render
