#pragma once

#include "platform/render/Sprite.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace render {

// The sprites of the assets by name: "ball_b" is sprites/ball_b.svg or sprites/ball_b.png in the
// first search folder that has it. Sprites are made once and shared; the natural size is read
// from the file (the SVG's width and height, else its viewBox; the PNG's header) without
// rasterising it. Main thread only.
class SpriteLibrary {
public:
    // The sprite, or none when no search folder has it (a warning is logged once per name).
    static SpriteRef get(std::string_view name);
    // The variant of `sprite` for the language in use, for sprites with words drawn in them:
    // "banner_nice_de" for "banner_nice" (or for another language's "banner_nice_fr") in German,
    // where a search folder has one; the sprite of the base name in English or where there is no
    // variant. A sprite that is no language's variant and has none comes back as it is.
    static SpriteRef localized(const SpriteRef& sprite);

    // Replaces the folders searched (by default the assets' and the generated assets' sprites
    // folders) and forgets every sprite found so far.
    static void setSearchPaths(std::vector<std::filesystem::path> folders);
    static std::vector<std::filesystem::path> defaultSearchPaths();
};

// The largest picture `decodePicture` accepts, per side.
inline constexpr int maxDecodedPictureSide = 4096;

// Decodes a PNG or JPEG image held in memory. Anything else, a corrupt image and an image larger
// than `maxDecodedPictureSide` on a side (refused before decoding) give none and a warning.
PictureRef decodePicture(std::span<const std::uint8_t> bytes);

} // namespace render
