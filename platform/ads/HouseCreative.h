#pragma once

#include "platform/engine/Geometry.h"

#include <string>
#include <vector>

namespace engine {

// One house advert: it promotes a mode or the backgrounds of the game. The picture is a sprite
// of the assets; the words are drawn as text over the adverts.
struct HouseCreative {
    std::string id;
    std::string art;
    std::string headline;
    std::string body;
    // The one line a banner has room for.
    std::string bannerLine;
    std::string callToAction;
    Color accent;

    // Every creative, served in turn.
    static const std::vector<HouseCreative>& all();
    // The creative of the `index`-th advert served (any index, wrapping around).
    static const HouseCreative& at(std::size_t index);
};

} // namespace engine
