#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace render {

// The format and pixel size of an encoded image, read from its first bytes without decoding it,
// so that an image too large to decode safely can be refused before any pixel memory is taken.
struct ImageHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0;
    int height = 0;

    // The header of a PNG (its IHDR chunk) or a JPEG (its first frame marker); none for anything
    // else, including a truncated header.
    static std::optional<ImageHeader> read(std::span<const std::uint8_t> bytes);
};

} // namespace render
