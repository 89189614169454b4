/*
 * Records a frame's SDL calls, works out which rectangles changed since the last finished frame,
 * and replays the calls clipped to those. Each recording method takes an entry from `hold`; the
 * drawing ones also pass through `noteDrawn`, which adds a key and bounds to `drawn_`. `finish`
 * has `findDamage` compare `drawn_` with `shown_`, replays, then makes this frame's list the one
 * shown. `drawn_` has one entry for each held call that is not a clip, in the same order, and the
 * replay depends on that.
 */
#include "platform/render/HeldFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace render {

namespace {

class KeyMaker {
public:
    void mix(std::uint64_t word) {
        // A multiply-xorshift step: every bit of the word reaches every bit of the state.
        hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ULL;
        hash_ ^= hash_ >> 29;
    }
    void mix(int value) { mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    // The bit pattern is mixed, not the number: 0.0 and -0.0 give different keys, which costs at
    // most a needless redraw.
    void mix(float value) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        mix(static_cast<std::uint64_t>(bits));
    }
    void mix(const SDL_Rect& area) {
        mix(area.x);
        mix(area.y);
        mix(area.w);
        mix(area.h);
    }
    void mix(SDL_Color color) {
        mix(static_cast<std::uint64_t>(color.r) << 24 | static_cast<std::uint64_t>(color.g) << 16 |
            static_cast<std::uint64_t>(color.b) << 8 | color.a);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

bool isEmpty(const SDL_Rect& area) {
    return area.w <= 0 || area.h <= 0;
}

SDL_Rect intersection(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect both{};
    if (!SDL_IntersectRect(&a, &b, &both))
        return {};
    return both;
}

// An empty rectangle adds nothing, so its position cannot stretch the union.
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    SDL_Rect both{};
    SDL_UnionRect(&a, &b, &both);
    return both;
}

} // namespace

// The reference holds only until the next `hold`, which may grow `calls_` and move its entries.
SdlPainter::RecordedCall& HeldFrame::hold(SdlPainter::RecordedCall::Kind kind) {
    if (held_ == calls_.size())
        calls_.emplace_back();
    SdlPainter::RecordedCall& call = calls_[held_++];
    // Every field as a new call has it; the lists keep their storage.
    call.kind = kind;
    call.texture = nullptr;
    call.textureSerial = 0;
    call.source = {};
    call.target = {};
    call.color = {};
    call.blend = SDL_BLENDMODE_NONE;
    call.vertices.clear();
    call.indices.clear();
    return call;
}

// No clip is recorded as an empty target, which `finish` takes to mean the whole damaged area.
// Calls under a clip that is given but empty get empty bounds in `noteDrawn`, so the replay leaves
// them out all the same. A clip has no entry in `drawn_`; it counts through the keys of the calls
// made under it.
void HeldFrame::clip(const SDL_Rect* area) {
    SdlPainter::RecordedCall& call = hold(SdlPainter::RecordedCall::Kind::Clip);
    clipped_ = area != nullptr;
    clip_ = area ? *area : SDL_Rect{};
    call.target = clip_;
}

void HeldFrame::fill(const SDL_Rect& target, SDL_Color color, SDL_BlendMode blend) {
    SdlPainter::RecordedCall& call = hold(SdlPainter::RecordedCall::Kind::Fill);
    call.target = target;
    call.color = color;
    call.blend = blend;
    noteDrawn(call, target);
}

void HeldFrame::copy(SDL_Texture* texture, std::uint64_t textureSerial, const SDL_Rect& source,
                     const SDL_Rect& target, SDL_Color color, SDL_BlendMode blend) {
    SdlPainter::RecordedCall& call = hold(SdlPainter::RecordedCall::Kind::Copy);
    call.texture = texture;
    call.textureSerial = textureSerial;
    call.source = source;
    call.target = target;
    call.color = color;
    call.blend = blend;
    noteDrawn(call, target);
}

void HeldFrame::geometry(SDL_Texture* texture, std::uint64_t textureSerial,
                         const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    SdlPainter::RecordedCall& call = hold(SdlPainter::RecordedCall::Kind::Geometry);
    call.texture = texture;
    call.textureSerial = textureSerial;
    call.blend = SDL_BLENDMODE_BLEND;
    // Assigned, not copied anew: the entry keeps its storage from frame to frame.
    call.vertices.assign(vertices.begin(), vertices.end());
    call.indices.assign(indices.begin(), indices.end());
    float left = INFINITY;
    float top = INFINITY;
    float right = -INFINITY;
    float bottom = -INFINITY;
    for (const SDL_Vertex& vertex : vertices) {
        left = std::min(left, vertex.position.x);
        top = std::min(top, vertex.position.y);
        right = std::max(right, vertex.position.x);
        bottom = std::max(bottom, vertex.position.y);
    }
    SDL_Rect bounds{};
    // Without vertices the limits are still infinite and must not be cast to int; the bounds stay
    // empty. With x from 10.2 to 20.5, the rectangle starts at 9 and is 22 - 9 = 13 wide.
    if (!vertices.empty()) {
        // A pixel more on every side: edges are sampled at pixel centres.
        const int x = static_cast<int>(std::floor(left)) - 1;
        const int y = static_cast<int>(std::floor(top)) - 1;
        bounds = {x, y, static_cast<int>(std::ceil(right)) + 1 - x,
                  static_cast<int>(std::ceil(bottom)) + 1 - y};
    }
    noteDrawn(call, bounds);
}

// The key takes the texture's serial and not its pointer, since an address can be used again for
// another texture. The call's fields and the current clip must be set before this runs.
void HeldFrame::noteDrawn(const SdlPainter::RecordedCall& call, SDL_Rect bounds) {
    KeyMaker key;
    key.mix(static_cast<std::uint64_t>(call.kind));
    key.mix(call.textureSerial);
    key.mix(call.source);
    key.mix(call.target);
    key.mix(call.color);
    key.mix(static_cast<std::uint64_t>(call.blend));
    for (const SDL_Vertex& vertex : call.vertices) {
        key.mix(vertex.position.x);
        key.mix(vertex.position.y);
        key.mix(vertex.color);
        key.mix(vertex.tex_coord.x);
        key.mix(vertex.tex_coord.y);
    }
    for (int index : call.indices)
        key.mix(index);
    key.mix(static_cast<std::uint64_t>(clipped_));
    if (clipped_) {
        key.mix(clip_);
        // Only what the clip lets through can change, so the damage stays small.
        bounds = intersection(bounds, clip_);
    }
    drawn_.push_back({key.value(), bounds});
}

void HeldFrame::findDamage(const SDL_Rect& viewport) {
    damage_.clear();
    if (whole_) {
        damage_.push_back(viewport);
        return;
    }
    const std::size_t now = drawn_.size();
    const std::size_t before = shown_.size();
    const std::size_t shorter = std::min(now, before);
    std::size_t start = 0;
    while (start < shorter && drawn_[start].key == shown_[start].key)
        ++start;
    std::size_t end = 0;
    // The limit keeps the common end from running into the common start. From A B to A X B, start
    // and end are both 1, and only X is damaged.
    while (end < shorter - start && drawn_[now - 1 - end].key == shown_[before - 1 - end].key)
        ++end;
    if (now == before) {
        for (std::size_t i = start; i < now - end; ++i) {
            if (drawn_[i].key == shown_[i].key)
                continue;
            // Both places count: the new one has to be drawn, and the old one has to show again
            // what lay beneath.
            addDamage(intersection(drawn_[i].bounds, viewport));
            addDamage(intersection(shown_[i].bounds, viewport));
        }
        return;
    }
    for (std::size_t i = start; i < now - end; ++i)
        addDamage(intersection(drawn_[i].bounds, viewport));
    for (std::size_t i = start; i < before - end; ++i)
        addDamage(intersection(shown_[i].bounds, viewport));
}

// Keeps the rectangles in `damage_` from overlapping each other, and their number within
// `maxDamageRects`.
void HeldFrame::addDamage(SDL_Rect area) {
    if (isEmpty(area))
        return;
    auto areaOf = [](const SDL_Rect& rect) { return static_cast<long long>(rect.w) * rect.h; };
    // Overlapping rectangles become one, and the one they become may now overlap another.
    for (std::size_t i = 0; i < damage_.size();) {
        if (SDL_HasIntersection(&damage_[i], &area)) {
            area = unite(area, damage_[i]);
            damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(i));
            // Back to the first: the grown area may now reach a rectangle already passed over.
            i = 0;
        } else {
            ++i;
        }
    }
    damage_.push_back(area);
    if (damage_.size() <= maxDamageRects)
        return;
    std::size_t first = 0;
    std::size_t second = 1;
    // -1 stands for no pair yet. The rectangles do not overlap here, so a real waste is never
    // negative: two of 10 by 10 with a gap of 10 between them waste 300 - 200 = 100.
    long long leastWaste = -1;
    for (std::size_t i = 0; i < damage_.size(); ++i) {
        for (std::size_t j = i + 1; j < damage_.size(); ++j) {
            const long long waste =
                areaOf(unite(damage_[i], damage_[j])) - areaOf(damage_[i]) - areaOf(damage_[j]);
            if (leastWaste < 0 || waste < leastWaste) {
                leastWaste = waste;
                first = i;
                second = j;
            }
        }
    }
    const SDL_Rect merged = unite(damage_[first], damage_[second]);
    // The later index goes first, so that the earlier one still points at its rectangle.
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(second));
    damage_.erase(damage_.begin() + static_cast<std::ptrdiff_t>(first));
    // The union may overlap others, so it is added like new damage. Two of nine are gone by now,
    // so at most eight remain and this does not merge for space again.
    addDamage(merged);
}

// `shown_` and `whole_` stay as they are: the next frame is still compared with the last one
// finished.
void HeldFrame::discard() {
    held_ = 0;
    drawn_.clear();
    clipped_ = false;
}

// Without damage no held call is made; the state still moves on to the next frame.
void HeldFrame::finish(SDL_Renderer* renderer, const SDL_Rect& viewport) {
    findDamage(viewport);
    for (const SDL_Rect& area : damage_) {
        SDL_RenderSetClipRect(renderer, &area);
        bool skipping = false;
        std::size_t drawing = 0;
        for (std::size_t i = 0; i < held_; ++i) {
            const SdlPainter::RecordedCall& call = calls_[i];
            if (call.kind == SdlPainter::RecordedCall::Kind::Clip) {
                const SDL_Rect within = isEmpty(call.target) ? area : intersection(call.target, area);
                // SDL reads an empty clip as none: the calls under it are skipped instead.
                skipping = isEmpty(within);
                if (!skipping)
                    SDL_RenderSetClipRect(renderer, &within);
                continue;
            }
            // The index moves on for skipped calls too, or later calls would be tested against the
            // wrong bounds.
            const SDL_Rect& bounds = drawn_[drawing++].bounds;
            if (skipping || !SDL_HasIntersection(&bounds, &area))
                continue;
            SdlPainter::makeCall(renderer, call);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    held_ = 0;
    // Swapped, so that both lists keep their storage.
    std::swap(drawn_, shown_);
    drawn_.clear();
    clipped_ = false;
    whole_ = false;
}

} // namespace render
