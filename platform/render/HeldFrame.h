#pragma once

#include "platform/render/SdlPainter.h"

#include <SDL2/SDL.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// The SDL calls of one frame, held back until the frame is whole and then made only where the
// picture differs from the frame before: for an output that keeps its pixels from one present to
// the next (a browser canvas that preserves its drawing buffer), where a frame in which the clock
// ticks need not fill the whole screen again.
//
// Where they differ: every drawing call is known by all that decides its pixels (the call, its
// texture's serial, rectangles, colour, blend, geometry and the clip it is made under) and by the
// rectangle it can touch. The two frames' calls are lined up: those they share at their start and
// at their end, then (where as many calls lie between) call by call. Every call that differs from
// its partner, and every call of a stretch that does not line up, adds its rectangle and its
// partner's to the damage; outside the damage each pixel is touched by the same calls in the same
// order as before, so it comes out as it was. The damage is kept as a few rectangles (a clock at
// the top and a spark at the bottom are two small ones, not the screen between them); the frame's
// calls are made again clipped to each, those that cannot touch it not at all. Each frame starts
// with an opaque cover of the whole viewport (its clear or a background), so a damaged pixel is
// drawn from nothing.
class HeldFrame {
public:
    // Null: no clip.
    void clip(const SDL_Rect* area);
    void fill(const SDL_Rect& target, SDL_Color color, SDL_BlendMode blend);
    void copy(SDL_Texture* texture, std::uint64_t textureSerial, const SDL_Rect& source,
              const SDL_Rect& target, SDL_Color color, SDL_BlendMode blend);
    void geometry(SDL_Texture* texture, std::uint64_t textureSerial, const std::vector<SDL_Vertex>& vertices,
                  const std::vector<int>& indices);

    // At most this many rectangles of damage: past it, the two whose union wastes least merge.
    static constexpr std::size_t maxDamageRects = 8;

    // Makes the held calls where they change the picture (see `damage`) and lets go of them. The
    // frame after `redrawWhole` (and the first) draws the whole viewport.
    void finish(SDL_Renderer* renderer, const SDL_Rect& viewport);
    // The rectangles the last `finish` drew again, in pixels of the viewport; none when the picture
    // stayed the same.
    const std::vector<SDL_Rect>& damage() const { return damage_; }
    // The next frame draws everything: the output lost what it showed (a resize, an expose, lost
    // textures) or shows something else.
    void redrawWhole() { whole_ = true; }
    bool holding() const { return held_ > 0; }
    // Forgets the calls held since the last `finish`, never made.
    void discard();

private:
    // What decides a drawing call's pixels, and what it can touch.
    struct Drawn {
        std::uint64_t key = 0;
        SDL_Rect bounds{};
    };

    SdlPainter::RecordedCall& hold(SdlPainter::RecordedCall::Kind kind);
    void noteDrawn(const SdlPainter::RecordedCall& call, SDL_Rect bounds);
    void findDamage(const SDL_Rect& viewport);
    void addDamage(SDL_Rect area);

    // Calls [0, held_) are this frame's; the entries past them are kept for their storage.
    std::vector<SdlPainter::RecordedCall> calls_;
    std::size_t held_ = 0;
    std::vector<Drawn> drawn_;
    std::vector<Drawn> shown_; // the frame before's
    bool clipped_ = false;
    SDL_Rect clip_{};
    bool whole_ = true;
    std::vector<SDL_Rect> damage_;
};

} // namespace render
