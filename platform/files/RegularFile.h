#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace engine {

// The whole contents of a file that must be a regular file. A folder, a named pipe or a device at
// that path is refused without reading from it (and, for a pipe, without waiting for a writer).
struct RegularFileRead {
    enum class Status { Read, Missing, NotRegular, Unreadable };
    Status status = Status::Missing;
    std::string bytes;
    // Why the file was not read, for a log line; empty when it was read or is missing.
    std::string reason;
};

RegularFileRead readRegularFile(const std::filesystem::path& file);

// An open file descriptor, closed with its owner.
class UniqueDescriptor {
public:
    UniqueDescriptor() = default;
    explicit UniqueDescriptor(int descriptor) : descriptor_(descriptor) {}
    UniqueDescriptor(UniqueDescriptor&& other) noexcept : descriptor_(other.release()) {}
    UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept;
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;
    ~UniqueDescriptor();

    int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }
    int release();

private:
    int descriptor_ = -1;
};

// The one way the game opens a file of its own in the data and state folders for writing:
// `flags` (O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_APPEND as needed) are used with
// O_NONBLOCK and O_NOFOLLOW, so a named pipe makes no wait and a symbolic link is not followed
// out of the folder, and the open file must be a regular file. The descriptor is in blocking mode
// once returned. An empty descriptor and the reason when refused or failed.
struct RegularFileOpen {
    UniqueDescriptor descriptor;
    std::string reason;
};
RegularFileOpen openRegularFileForWriting(const std::filesystem::path& file, int flags, mode_t mode = 0644);

// Why the entry at `file` is not a regular file of its own ("it is a named pipe", "it is a
// symbolic link", ...), looked at without following a link or opening it; empty when it is a
// regular file or absent. For files that another library opens by name (SQLite).
std::string notOwnRegularFile(const std::filesystem::path& file);

// Replaces `file` by `bytes` so that a kill or a power cut leaves the old content or the new, never
// a part or nothing: written to `file` + `temporarySuffix`, synchronised, renamed over `file`, and
// the folder synchronised so that the rename itself is on the disk. The reason on failure, empty
// on success.
std::string writeFileDurably(const std::filesystem::path& file, const std::string& bytes,
                             std::string_view temporarySuffix = ".tmp");

// Synchronises the folder's entries (created, renamed or removed files) to the disk. The reason
// on failure, empty on success.
std::string syncFolder(const std::filesystem::path& folder);

} // namespace engine
