#pragma once

#include "core/CellType.h"
#include "platform/render/Sprite.h"

#include <optional>
#include <vector>

namespace engine {
class Image;
class Object;
} // namespace engine

// What the slots of the two pick panels share.

// The column of `value` by the game mode in play; none outside the four modes or for a number
// without a column. With a column, `background` (when present) takes `backgrounds[column]`.
std::optional<cellType> ApplySlotBackground(int value, engine::Image* background,
                                            const std::vector<render::SpriteRef>& backgrounds);
// Tints the image on `slot`'s first child with the column's colour, opaque.
void TintSlotByColumn(engine::Object& slot, cellType column);
