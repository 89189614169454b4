#pragma once

#include "platform/engine/Geometry.h"
#include "screens/LandscapeArrangement.h"

#include <vector>

namespace engine {
class Object;
}

namespace authoring {

using LandscapeBlock = LandscapeArrangement::Block;

// A block of a whole panel, where it stands: its texts and buttons grow as they need (see
// LandscapeArrangement), nothing moves.
inline constexpr LandscapeBlock wholePanel{.top = 1e6f, .bottom = -1e6f, .from = {0, 0}, .to = {0, 0}};

// Where a landscape page's panel stands: in the middle of the room above the advert banner's strip.
inline constexpr engine::Vec2 landscapePagePosition{0, 80};

// In landscape, `panel` (a panel of the full-screen `page`) takes `size` at `position`, and its
// children move by the first of `blocks` that holds them (see LandscapeArrangement).
LandscapeArrangement& arrangeInLandscape(engine::Object& page, engine::Object& panel, engine::Vec2 position,
                                         engine::Vec2 size, std::vector<LandscapeBlock> blocks = {});

} // namespace authoring
