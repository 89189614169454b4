#include "platform/render/ImageHeader.h"

#include <algorithm>
#include <array>

namespace render {

namespace {

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

std::optional<ImageHeader> readPng(std::span<const std::uint8_t> bytes) {
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr std::array<std::uint8_t, 4> ihdr{'I', 'H', 'D', 'R'};
    if (bytes.size() < 24 || !std::equal(signature.begin(), signature.end(), bytes.begin()) ||
        !std::equal(ihdr.begin(), ihdr.end(), bytes.begin() + 12))
        return std::nullopt;
    std::uint32_t width = bigEndian(bytes, 16, 4);
    std::uint32_t height = bigEndian(bytes, 20, 4);
    // PNG limits both sides to 2^31 - 1; anything larger is a corrupt header.
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        return std::nullopt;
    return ImageHeader{ImageHeader::Format::Png, static_cast<int>(width), static_cast<int>(height)};
}

bool isStartOfFrame(std::uint8_t marker) {
    // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageHeader> readJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return std::nullopt;
    std::size_t at = 2;
    // Walk the marker segments up to the first frame header; the scan data after SOS is not
    // segmented, so a frame header must come before it.
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            return std::nullopt;
        std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
            at += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return std::nullopt;
        std::size_t length = bigEndian(bytes, at + 2, 2);
        if (length < 2)
            return std::nullopt;
        if (isStartOfFrame(marker)) {
            // Length (2), precision (1), height (2), width (2).
            if (at + 9 > bytes.size())
                return std::nullopt;
            auto height = static_cast<int>(bigEndian(bytes, at + 5, 2));
            auto width = static_cast<int>(bigEndian(bytes, at + 7, 2));
            if (width == 0 || height == 0)
                return std::nullopt;
            return ImageHeader{ImageHeader::Format::Jpeg, width, height};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageHeader> ImageHeader::read(std::span<const std::uint8_t> bytes) {
    if (auto png = readPng(bytes))
        return png;
    return readJpeg(bytes);
}

} // namespace render
