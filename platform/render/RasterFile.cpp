/*
 * Stores a surface as raw ARGB8888 pixels behind a 16-byte header, and maps such a file back so
 * that its pixels can be used without decoding. `write` puts down the header and then the rows
 * without padding; `map` accepts only a file whose size fits its header exactly. `surface` and
 * `copyTo` rely on that check when they reach into the mapping.
 */
#include "platform/render/RasterFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

namespace render {

namespace {

constexpr std::array<char, 4> magic{'R', 'S', 'T', '1'};
constexpr std::size_t headerSize = 16;
constexpr std::uint32_t opaqueFlag = 1;

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0;
};

// The numbers are copied as they lie in memory, so the file has the byte order of the machine that
// wrote it, and `decode` reads them the same way.
std::array<unsigned char, headerSize> encode(const Header& header) {
    std::array<unsigned char, headerSize> bytes{};
    std::memcpy(bytes.data(), magic.data(), magic.size());
    std::memcpy(bytes.data() + 4, &header.width, 4);
    std::memcpy(bytes.data() + 8, &header.height, 4);
    std::memcpy(bytes.data() + 12, &header.flags, 4);
    return bytes;
}

// `bytes` must hold at least `headerSize` bytes; `map` sees to that. The limits on the sides are
// checked here, before `pixelBytes` multiplies them.
std::optional<Header> decode(const unsigned char* bytes) {
    if (std::memcmp(bytes, magic.data(), magic.size()) != 0)
        return std::nullopt;
    Header header;
    std::memcpy(&header.width, bytes + 4, 4);
    std::memcpy(&header.height, bytes + 8, 4);
    std::memcpy(&header.flags, bytes + 12, 4);
    if (header.width < 1 || header.height < 1 ||
        header.width > static_cast<std::uint32_t>(RasterFile::maxSide) ||
        header.height > static_cast<std::uint32_t>(RasterFile::maxSide))
        return std::nullopt;
    return header;
}

std::size_t pixelBytes(std::uint32_t width, std::uint32_t height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

} // namespace

// `opaque` is the caller's word: it is stored as a flag and not compared with the pixels.
bool RasterFile::write(const std::filesystem::path& file, SDL_Surface* surface, bool opaque) {
    if (!surface || surface->w < 1 || surface->h < 1 || surface->w > maxSide || surface->h > maxSide)
        return false;
    SDL_Surface* pixels = surface->format->format == SDL_PIXELFORMAT_ARGB8888
                              ? surface
                              : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!pixels)
        return false;
    const Header header{static_cast<std::uint32_t>(pixels->w), static_cast<std::uint32_t>(pixels->h),
                        opaque ? opaqueFlag : 0};
    // The pixels go to a neighbouring file that is renamed only when complete, so a failed write
    // leaves no half-written picture under the final name.
    const std::filesystem::path partial = file.string() + ".partial";
    bool written = false;
    if (std::FILE* out = std::fopen(partial.c_str(), "wb")) {
        const auto head = encode(header);
        written = std::fwrite(head.data(), 1, head.size(), out) == head.size();
        SDL_LockSurface(pixels);
        const auto rowBytes = static_cast<std::size_t>(pixels->w) * 4;
        // Written row by row, since the surface's pitch may be larger than the row's own bytes.
        for (int row = 0; row < pixels->h && written; ++row)
            written = std::fwrite(static_cast<const unsigned char*>(pixels->pixels) +
                                      static_cast<std::ptrdiff_t>(row) * pixels->pitch,
                                  1, rowBytes, out) == rowBytes;
        SDL_UnlockSurface(pixels);
        // `fclose` stands first so that it runs even after a failed write. It can fail itself,
        // when the last buffered bytes do not reach the disk.
        written = std::fclose(out) == 0 && written;
    }
    if (pixels != surface)
        SDL_FreeSurface(pixels);
    std::error_code error;
    if (written)
        std::filesystem::rename(partial, file, error);
    if (!written || error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

std::optional<RasterFile> RasterFile::map(const std::filesystem::path& file) {
    engine::MappedFile mapped(file);
    const std::string_view bytes = mapped.bytes();
    if (bytes.size() < headerSize)
        return std::nullopt;
    const std::optional<Header> header = decode(reinterpret_cast<const unsigned char*>(bytes.data()));
    // The size must match exactly: 2 by 3 pixels need 16 + 24 = 40 bytes, and a file cut short or
    // with bytes left over is refused.
    if (!header || bytes.size() != headerSize + pixelBytes(header->width, header->height))
        return std::nullopt;
    return RasterFile(std::move(mapped), static_cast<int>(header->width), static_cast<int>(header->height),
                      (header->flags & opaqueFlag) != 0);
}

RasterFile::RasterFile(engine::MappedFile file, int width, int height, bool opaque)
    : file_(std::move(file)), width_(width), height_(height), opaque_(opaque) {}

// The surface borrows the pixels: the caller frees it, and this object must outlive it. Null when
// SDL cannot create it.
SDL_Surface* RasterFile::surface() const {
    // SDL only reads these pixels (a texture copies them), so the read-only mapping serves.
    void* pixels = const_cast<char*>(file_.bytes().data() + headerSize);
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels, width_, height_, 32, width_ * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
}

// `texture` must be ARGB8888 and at least as large as the picture, since SDL takes the bytes as
// they are. On failure the bands copied before stay in it.
bool RasterFile::copyTo(SDL_Texture* texture) const {
    constexpr std::size_t bandBytes = std::size_t{64} << 10;
    const auto rowBytes = static_cast<std::size_t>(width_) * 4;
    // At a width of 1000 a row is 4000 bytes and a band 16 rows, so 40 rows go as 16, 16 and 8. A
    // row longer than a band still goes whole.
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, bandBytes / rowBytes));
    for (int top = 0; top < height_; top += bandRows) {
        const SDL_Rect band{0, top, width_, std::min(bandRows, height_ - top)};
        const std::size_t offset = headerSize + static_cast<std::size_t>(top) * rowBytes;
        if (SDL_UpdateTexture(texture, &band, file_.bytes().data() + offset, width_ * 4) != 0)
            return false;
        // Everything read so far, so that a page two bands share goes once the second is copied.
        file_.release(0, offset + static_cast<std::size_t>(band.h) * rowBytes);
    }
    return true;
}

} // namespace render
