/*
 * Maps a regular file read-only and owns the mapping until it is destroyed or assigned over, or
 * hands it on by a move. data_ and size_ change together: they describe one live mapping, or are
 * null and 0. A failed open, check or map leaves the second state and throws nothing.
 */
#include "platform/system/MappedFile.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine {

MappedFile::MappedFile(const std::filesystem::path& file) {
    // Non-blocking, so that a named pipe at the path is refused at once rather than waited on.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat status {};
    // mmap rejects a length of 0, so an empty file is left unmapped.
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (data != MAP_FAILED) {
            data_ = data;
            size_ = size;
        }
    }
    // The mapping stays valid without the descriptor.
    ::close(descriptor);
}

MappedFile::~MappedFile() {
    unmap();
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        unmap();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void MappedFile::release(std::size_t offset, std::size_t length) const {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The end rounds down and the start rounds up, so bytes outside the range keep their pages.
    // With 4096-byte pages, offset 100 and length 9000 in a larger file give 4096 to 8192, one
    // page.
    const std::size_t end = std::min(offset + length, size_) / page * page;
    const std::size_t begin = (offset + page - 1) / page * page;
    if (data_ && begin < end)
        ::madvise(static_cast<char*>(data_) + begin, end - begin, MADV_DONTNEED);
}

void MappedFile::unmap() {
    if (data_)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

} // namespace engine
