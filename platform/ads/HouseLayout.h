#pragma once

#include "platform/engine/Geometry.h"

#include <string>

namespace engine {

class Object;

namespace house {

// A new child of `parent` anchored at `anchor` (a point of the parent, in fractions), with its own
// `pivot`, at `position` from the anchor and of `size`: how the house advert views lay out.
Object& place(Object& parent, std::string name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size);

} // namespace house
} // namespace engine
