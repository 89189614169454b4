#pragma once

#include "platform/engine/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace render {

// A picture made at run time (a downloaded icon, a generated image): straight RGBA, 8 bits a
// channel, rows top to bottom. `id` is unique for the process, so textures can be cached by it;
// a painter keeps a weak handle (`weak_from_this`) to drop its texture once the picture is gone.
struct Picture : std::enable_shared_from_this<Picture> {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t id = 0;

    static std::shared_ptr<const Picture> make(int width, int height, std::vector<std::uint8_t> rgba);
};

// A sprite: an SVG or PNG file of the assets (rasterised at the size it is drawn), or a picture
// made at run time. `naturalSize` is its size in canvas units (the SVG's width and height).
struct Sprite {
    std::string name;
    std::string path;
    engine::Vec2 naturalSize{0, 0};
    std::shared_ptr<const Picture> picture;

    static std::shared_ptr<const Sprite> fromPicture(std::string name,
                                                     std::shared_ptr<const Picture> picture);
};

using SpriteRef = std::shared_ptr<const Sprite>;
using PictureRef = std::shared_ptr<const Picture>;

} // namespace render
