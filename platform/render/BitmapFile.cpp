/*
 * Maps a bitmap file and gives out its rows in place, top row first, whichever way up they are
 * stored. `open` makes the checks on the header and on the size, and hands the mapping over only
 * once they all pass. `row` relies on them and does no checking of its own, and `opaque` goes
 * through `row` for each line.
 */
#include "platform/render/BitmapFile.h"

#include <limits>
#include <string_view>

namespace render {

namespace {

constexpr std::size_t fileHeaderBytes = 14;
// The masks live in the info header from its 40th byte on (BITMAPV2 and later, or BI_BITFIELDS).
constexpr std::size_t masksEnd = fileHeaderBytes + 56;
constexpr std::uint32_t bitfields = 3;

// Each char goes through unsigned char first: where char is signed, 0xFF would widen to -1 and set
// all the higher bits.
std::uint32_t little32(std::string_view bytes, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

std::uint16_t little16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

std::optional<BitmapFile> BitmapFile::open(const std::filesystem::path& path) {
    engine::MappedFile file(path);
    std::string_view bytes = file.bytes();
    // The size test comes first: the fields below are read at fixed offsets, the last one ending
    // at byte 70.
    if (bytes.size() < masksEnd || bytes.substr(0, 2) != "BM")
        return std::nullopt;
    const std::uint32_t pixelOffset = little32(bytes, 10);
    const std::uint32_t infoBytes = little32(bytes, 14);
    const auto width = static_cast<std::int32_t>(little32(bytes, 18));
    const auto height = static_cast<std::int32_t>(little32(bytes, 22));
    const bool layout = infoBytes >= masksEnd - fileHeaderBytes && little16(bytes, 26) == 1 &&
                        little16(bytes, 28) == 32 && little32(bytes, 30) == bitfields;
    const bool argb = little32(bytes, 54) == 0x00FF0000 && little32(bytes, 58) == 0x0000FF00 &&
                      little32(bytes, 62) == 0x000000FF && little32(bytes, 66) == 0xFF000000;
    // The lowest 32-bit value is refused since its negation below would overflow an int.
    if (!layout || !argb || width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    const int rows = height < 0 ? -height : height;
    const std::size_t pixelBytes =
        std::size_t{4} * static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
    // The size is compared with the offset before the subtraction, which is unsigned and would
    // wrap round.
    if (pixelOffset < fileHeaderBytes + infoBytes || bytes.size() < pixelOffset ||
        bytes.size() - pixelOffset < pixelBytes)
        return std::nullopt;
    return BitmapFile(std::move(file), width, rows, height < 0, pixelOffset);
}

BitmapFile::BitmapFile(engine::MappedFile file, int width, int height, bool topDown, std::size_t pixelOffset)
    : file_(std::move(file)), width_(width), height_(height), topDown_(topDown), pixelOffset_(pixelOffset) {}

// `y` must lie in [0, height()). With 3 rows stored bottom-up, row 0 is stored row 2. Rows of
// 4-byte pixels need no padding, so they follow each other directly.
const std::uint8_t* BitmapFile::row(int y) const {
    const int stored = topDown_ ? y : height_ - 1 - y;
    return reinterpret_cast<const std::uint8_t*>(file_.bytes().data()) + pixelOffset_ +
           std::size_t{4} * static_cast<std::size_t>(width_) * static_cast<std::size_t>(stored);
}

bool BitmapFile::opaque() const {
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* pixels = row(y);
        // Each pixel is B, G, R, A.
        for (int x = 0; x < width_; ++x)
            if (pixels[4 * x + 3] != 0xFF)
                return false;
    }
    return true;
}

} // namespace render
