#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace engine {

// A regular file mapped read-only into memory: its bytes are read from the page cache as they are
// touched, so a large file of which little is used (a font) costs only the pages used, and none of
// it is copied. Empty when the file is missing, unreadable, empty or not a regular file.
class MappedFile {
public:
    MappedFile() = default;
    explicit MappedFile(const std::filesystem::path& file);
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool empty() const { return size_ == 0; }
    std::string_view bytes() const { return {static_cast<const char*>(data_), size_}; }
    // Gives back the pages that lie wholly within `length` bytes from `offset`: read again from
    // the page cache if touched later. Reading a large file once from front to back (a picture
    // copied into a texture), this keeps only the pages being read resident, not the whole file.
    void release(std::size_t offset, std::size_t length) const;

private:
    void unmap();

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace engine
