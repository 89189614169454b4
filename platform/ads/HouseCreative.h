#pragma once

#include "platform/engine/Geometry.h"

#include <string>
#include <vector>

namespace engine {

// One house advert: the app's own promotion. The picture is a sprite of the assets; the words are
// keys of the string table, drawn translated over the adverts (a key the table lacks is drawn as
// it is). The app hands its creatives in before adverts are served.
struct HouseCreative {
    std::string id;
    std::string art;
    std::string headline;
    std::string body;
    // The one line a banner has room for.
    std::string bannerLine;
    std::string callToAction;
    Color accent;

    // Makes `creatives` the ones served, in turn.
    static void use(std::vector<HouseCreative> creatives);
    // Every creative, served in turn.
    static const std::vector<HouseCreative>& all();
    // The creative of the `index`-th advert served (any index, wrapping around); one without
    // words or picture when the app handed in none.
    static const HouseCreative& at(std::size_t index);
};

} // namespace engine
