#pragma once

#include "platform/render/Painter.h"

#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace render {

// Lays `text` out with `font` as SDL_ttf's wrapped rendering does, without rendering it: lines
// break at newlines and, when `wrapWidth` is above zero, before the word that would pass it; a
// word wider than `wrapWidth` on its own is broken inside, which `TextExtent::brokenWord` reports.
TextExtent measureWithFont(TTF_Font* font, std::string_view text, int wrapWidth);

} // namespace render
