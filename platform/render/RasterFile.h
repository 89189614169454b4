#pragma once

#include "platform/system/MappedFile.h"

#include <SDL2/SDL.h>
#include <cstddef>
#include <filesystem>
#include <optional>

namespace render {

// A picture of the raster cache in a file: a 16-byte header ("RST1", width, height, flags, each
// 32 bits in this machine's byte order: the build makes the cache where it is read) and the pixels,
// ARGB8888, rows from the top without padding. Reading one back maps the file and hands SDL its
// pixels in place, so that making a texture of it copies them once; a bitmap file would be read,
// decoded and flipped first. Whether every pixel is opaque is kept in the flags, so that it is
// not worked out again either.
class RasterFile {
public:
    // The largest side a raster file may have.
    static constexpr int maxSide = 16384;

    // Writes `surface` (any format: converted to ARGB8888) to `file`, through a temporary file
    // renamed into place so that a reader never sees half a raster. False when it cannot.
    static bool write(const std::filesystem::path& file, SDL_Surface* surface, bool opaque);
    // The raster in `file`, mapped; none when the file is missing, is not a raster file or does
    // not hold the pixels its header promises.
    static std::optional<RasterFile> map(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    bool opaque() const { return opaque_; }
    // A new surface over the mapped pixels, to free with SDL_FreeSurface before this goes.
    SDL_Surface* surface() const;
    // Copies the pixels into `texture` (ARGB8888, of this raster's size) a band of rows at a time,
    // giving back each band's mapped pages once copied: the file's pixels are never all resident
    // beside the texture's. False when the renderer refuses them.
    bool copyTo(SDL_Texture* texture) const;

private:
    RasterFile(engine::MappedFile file, int width, int height, bool opaque);

    engine::MappedFile file_;
    int width_ = 0;
    int height_ = 0;
    bool opaque_ = false;
};

} // namespace render
