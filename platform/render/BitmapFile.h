#pragma once

#include "platform/system/MappedFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace render {

// An uncompressed 32-bit bitmap with an alpha channel, as SDL_SaveBMP writes a picture that has
// one (a BITMAPV4 header, BI_BITFIELDS with the masks of ARGB8888), read in place from the file
// mapped into memory: a texture can be filled from it without decoding into a copy first.
class BitmapFile {
public:
    // The bitmap in `file`; none when it is missing or is not such a bitmap.
    static std::optional<BitmapFile> open(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels of row `y` counted from the top: `width()` ARGB8888 values, each the bytes B, G,
    // R, A (not necessarily aligned to 4 bytes).
    const std::uint8_t* row(int y) const;
    // Whether no pixel has alpha below 255.
    bool opaque() const;

private:
    BitmapFile(engine::MappedFile file, int width, int height, bool topDown, std::size_t pixelOffset);

    engine::MappedFile file_;
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    std::size_t pixelOffset_ = 0;
};

} // namespace render
