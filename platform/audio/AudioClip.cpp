#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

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

} // namespace engine
