#include "platform/audio/AudioClip.h"

#include "platform/files/RegularFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::uint32_t readLittleEndian32(const std::array<char, 4>& bytes) {
    std::uint32_t value = 0;
    for (int index = 3; index >= 0; --index)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(index)]);
    return value;
}

bool sameTag(const std::array<char, 4>& bytes, const char (&tag)[5]) {
    return std::equal(bytes.begin(), bytes.end(), tag);
}

// Reads a file at given offsets, the first bytes from one read made at the start: the headers of
// a sound file sit there, and a screen that opens reads a hundred of them.
class HeadReader {
public:
    explicit HeadReader(const std::filesystem::path& path)
        : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat status {};
        if (descriptor_ < 0 || ::fstat(descriptor_, &status) != 0)
            return;
        size_ = static_cast<std::uintmax_t>(status.st_size);
        const ssize_t count = ::pread(descriptor_, head_.data(), head_.size(), 0);
        headSize_ = count > 0 ? static_cast<std::size_t>(count) : 0;
        opened_ = true;
    }
    ~HeadReader() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    HeadReader(const HeadReader&) = delete;
    HeadReader& operator=(const HeadReader&) = delete;

    bool opened() const { return opened_; }
    std::uintmax_t size() const { return size_; }
    // The four bytes at `offset`; false past the end of the file.
    bool read(std::uintmax_t offset, std::array<char, 4>& bytes) const {
        if (offset + bytes.size() <= headSize_) {
            std::memcpy(bytes.data(), head_.data() + offset, bytes.size());
            return true;
        }
        return ::pread(descriptor_, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
               static_cast<ssize_t>(bytes.size());
    }

private:
    int descriptor_ = -1;
    bool opened_ = false;
    std::uintmax_t size_ = 0;
    std::array<char, 512> head_{};
    std::size_t headSize_ = 0;
};

} // namespace

std::optional<double> AudioClip::readWavDuration(const std::filesystem::path& path) {
    const HeadReader file(path);
    if (!file.opened())
        return std::nullopt;
    const std::uintmax_t fileSize = file.size();
    std::array<char, 4> tag{};
    std::array<char, 4> word{};
    if (!file.read(0, tag) || !sameTag(tag, "RIFF") || !file.read(8, tag) || !sameTag(tag, "WAVE"))
        return std::nullopt;

    // Chunks follow one another, each a tag and a size, padded to an even length. The byte rate
    // sits 8 bytes into the format chunk.
    std::optional<std::uint32_t> byteRate;
    std::uintmax_t chunk = 12;
    while (file.read(chunk, tag) && file.read(chunk + 4, word)) {
        const std::uint32_t size = readLittleEndian32(word);
        const std::uintmax_t bodyStart = chunk + 8;
        if (sameTag(tag, "fmt ")) {
            if (size < 16 || !file.read(bodyStart + 8, word))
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
        if (next > fileSize)
            return std::nullopt;
        chunk = next;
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
