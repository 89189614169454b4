#include "platform/audio/AudioClip.h"

#include "platform/system/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>

namespace engine {

namespace {

std::uint32_t readLittleEndian32(const std::array<char, 4>& bytes) {
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
    return value;
}

bool readBytes(std::istream& in, std::array<char, 4>& bytes) {
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

bool sameTag(const std::array<char, 4>& bytes, const char (&tag)[5]) {
    return std::equal(bytes.begin(), bytes.end(), tag);
}

} // namespace

std::optional<double> AudioClip::readWavDuration(const std::filesystem::path& path) {
    std::error_code error;
    const auto fileSize = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::array<char, 4> tag{};
    std::array<char, 4> word{};
    if (!readBytes(in, tag) || !sameTag(tag, "RIFF") || !readBytes(in, word) || !readBytes(in, tag) ||
        !sameTag(tag, "WAVE"))
        return std::nullopt;

    // Chunks follow one another, each a tag and a size, padded to an even length. The byte rate
    // sits 8 bytes into the format chunk.
    std::optional<std::uint32_t> byteRate;
    while (readBytes(in, tag) && readBytes(in, word)) {
        const std::uint32_t size = readLittleEndian32(word);
        const auto bodyStart = static_cast<std::uintmax_t>(in.tellg());
        if (sameTag(tag, "fmt ")) {
            if (size < 16 || !in.seekg(8, std::ios::cur) || !readBytes(in, word))
                return std::nullopt;
            byteRate = readLittleEndian32(word);
        } else if (sameTag(tag, "data")) {
            if (!byteRate || *byteRate == 0)
                return std::nullopt;
            const std::uintmax_t available = fileSize - bodyStart;
            const std::uintmax_t dataSize = std::min<std::uintmax_t>(size, available);
            return static_cast<double>(dataSize) / static_cast<double>(*byteRate);
        }
        const std::uintmax_t next = bodyStart + size + (size & 1u);
        if (next > fileSize || !in.seekg(static_cast<std::streamoff>(next)))
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> AudioClip::readOggDuration(const std::filesystem::path& path) {
    const std::string bytes = readRegularFile(path).bytes;
    const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    const auto littleEndian = [&](std::size_t at, int count) {
        std::uint64_t value = 0;
        for (int index = count - 1; index >= 0; --index)
            value = (value << 8) | byteAt(at + static_cast<std::size_t>(index));
        return value;
    };
    // Pages follow one another: "OggS", version 0, flags, the granule position (8 bytes at 6),
    // serial, sequence, checksum, the segment count at 26, the segment sizes, the segments. The
    // first packet of the stream is Vorbis's identification header: type 1, "vorbis", version (4),
    // channels (1), sample rate (4). Walking the pages by their lengths, rather than searching for
    // the marker, keeps audio bytes that happen to spell "OggS" from reading as a page.
    constexpr std::size_t pageHeader = 27;
    std::optional<std::uint64_t> rate;
    std::optional<std::uint64_t> lastGranule;
    std::size_t at = 0;
    while (at + pageHeader <= bytes.size() && bytes.compare(at, 4, "OggS") == 0 && byteAt(at + 4) == 0) {
        const std::size_t segments = byteAt(at + 26);
        const std::size_t body = at + pageHeader + segments;
        if (body > bytes.size())
            break;
        std::size_t length = 0;
        for (std::size_t index = 0; index < segments; ++index)
            length += byteAt(at + pageHeader + index);
        if (body + length > bytes.size())
            break;
        if (!rate) {
            if (length < 16 || byteAt(body) != 1 || bytes.compare(body + 1, 6, "vorbis") != 0)
                return std::nullopt;
            rate = littleEndian(body + 12, 4);
        }
        // All ones: no packet ends on this page.
        if (const std::uint64_t granule = littleEndian(at + 6, 8); granule != ~std::uint64_t{0})
            lastGranule = granule;
        at = body + length;
    }
    if (!rate || *rate == 0 || !lastGranule)
        return std::nullopt;
    return static_cast<double>(*lastGranule) / static_cast<double>(*rate);
}

} // namespace engine
