/*
 * Reads and replaces files through POSIX calls, refusing anything that is not a regular file. The
 * kind is checked with fstat on the open descriptor, except in notOwnRegularFile, which looks at
 * the path without opening it. A failed call comes back as a reason text. A durable write chains
 * the helpers: check the target, open and fill a temporary file beside it, synchronise, close,
 * rename, then synchronise the folder.
 */
#include "platform/files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Expects a mode already known to be neither a regular file nor a symbolic link: whatever matches
// no test falls through to "device".
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a named pipe";
    if (S_ISSOCK(mode))
        return "it is a socket";
    return "it is a device";
}

} // namespace

RegularFileRead readRegularFile(const std::filesystem::path& file) {
    RegularFileRead result;
    // Non-blocking, so that opening a named pipe returns at once instead of waiting for a writer;
    // the kind of file is checked on the open descriptor, so it cannot change in between.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int failure = errno;
        result.status =
            failure == ENOENT ? RegularFileRead::Status::Missing : RegularFileRead::Status::Unreadable;
        if (failure != ENOENT)
            result.reason = std::strerror(failure);
        return result;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        result.status = RegularFileRead::Status::Unreadable;
        result.reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        result.status = RegularFileRead::Status::NotRegular;
        result.reason = kindOf(status.st_mode);
    } else {
        result.status = RegularFileRead::Status::Read;
        // Read straight into the result, sized for the whole file and a byte more, so that a
        // file that is not growing takes one read and one that sees the end.
        std::string& bytes = result.bytes;
        // For a 10-byte file the buffer is 11 bytes: the first read returns 10, the second still
        // has one byte of room and returns 0, which marks the end. A reported size of 0 still
        // leaves one byte to read into.
        bytes.resize(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1);
        std::size_t filled = 0;
        for (;;) {
            // A full buffer must grow first, since a read of zero bytes returns 0 and would pass
            // for the end of the file.
            if (filled == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (count > 0) {
                filled += static_cast<std::size_t>(count);
            } else if (count == 0) {
                bytes.resize(filled);
                break;
            } else if (errno != EINTR) {
                // Bytes read before the error are dropped, so the caller does not get part of a
                // file. After EINTR the loop just reads again.
                result.status = RegularFileRead::Status::Unreadable;
                result.reason = std::strerror(errno);
                bytes.clear();
                break;
            }
        }
    }
    ::close(descriptor);
    return result;
}

UniqueDescriptor& UniqueDescriptor::operator=(UniqueDescriptor&& other) noexcept {
    // Moving onto itself would otherwise close the descriptor and keep its stale number.
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = other.release();
    }
    return *this;
}

UniqueDescriptor::~UniqueDescriptor() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

// From here on the caller must close the descriptor; the -1 left behind makes the destructor skip
// it.
int UniqueDescriptor::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

RegularFileOpen openRegularFileForWriting(const std::filesystem::path& file, int flags, mode_t mode) {
    RegularFileOpen result;
    UniqueDescriptor descriptor(::open(file.c_str(), flags | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!descriptor) {
        const int failure = errno;
        // O_NOFOLLOW fails with ELOOP on a link; a pipe without a reader fails with ENXIO.
        if (failure == ELOOP)
            result.reason = "it is a symbolic link";
        else if (failure == ENXIO)
            result.reason = "it is a named pipe";
        else if (failure == EISDIR)
            result.reason = "it is a folder";
        else
            result.reason = std::strerror(failure);
        return result;
    }
    // A pipe that has a reader, or a device, can open without an error, so the kind is still
    // checked here. The early returns close the descriptor through its owner.
    struct stat status {};
    if (::fstat(descriptor.get(), &status) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        result.reason = kindOf(status.st_mode);
        return result;
    }
    const int current = ::fcntl(descriptor.get(), F_GETFL);
    if (current < 0 || ::fcntl(descriptor.get(), F_SETFL, current & ~O_NONBLOCK) != 0) {
        result.reason = std::strerror(errno);
        return result;
    }
    result.descriptor = std::move(descriptor);
    return result;
}

std::string notOwnRegularFile(const std::filesystem::path& file) {
    struct stat status {};
    // An error other than ENOENT also gives a text, so an entry that cannot be examined counts as
    // refused.
    if (::lstat(file.c_str(), &status) != 0)
        return errno == ENOENT ? std::string() : std::string(std::strerror(errno));
    if (S_ISLNK(status.st_mode))
        return "it is a symbolic link";
    return S_ISREG(status.st_mode) ? std::string() : kindOf(status.st_mode);
}

std::string syncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const UniqueDescriptor descriptor(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor || ::fsync(descriptor.get()) != 0)
        return fmt::format("cannot synchronise the folder '{}': {}", folder.string(), std::strerror(errno));
    return {};
}

std::string writeFileDurably(const std::filesystem::path& file, const std::string& bytes,
                             std::string_view temporarySuffix) {
    // Something else at the file's place (a folder, a pipe, a link) is left as it is.
    if (const std::string reason = notOwnRegularFile(file); !reason.empty())
        return fmt::format("'{}' is left as it is: {}", file.string(), reason);
    // With the default suffix "save.json" is written as "save.json.tmp" in the same folder, so the
    // rename stays within one folder. O_TRUNC empties a file left there by an interrupted run.
    std::filesystem::path temporary = file;
    temporary += std::string(temporarySuffix);
    RegularFileOpen opened = openRegularFileForWriting(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (!opened.descriptor)
        return fmt::format("cannot create '{}': {}", temporary.string(), opened.reason);
    const auto failed = [&](std::string_view doing) {
        // The reason is taken first, as closing and removing may change errno.
        const std::string reason = std::strerror(errno);
        opened.descriptor = UniqueDescriptor();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fmt::format("cannot {} '{}': {}", doing, temporary.string(), reason);
    };
    std::size_t written = 0;
    // write may take fewer bytes than asked: if it takes 4096 of 10000, the next call starts at
    // offset 4096.
    while (written < bytes.size()) {
        const ssize_t count =
            ::write(opened.descriptor.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return failed("write");
        written += static_cast<std::size_t>(count);
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // incomplete content. release() gives up the number before close, so a failed close is not
    // followed by a second one.
    if (::fsync(opened.descriptor.get()) != 0 || ::close(opened.descriptor.release()) != 0)
        return failed("synchronise");
    std::error_code failure;
    std::filesystem::rename(temporary, file, failure);
    if (failure) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return fmt::format("cannot rename '{}' to '{}': {}", temporary.string(), file.string(),
                           failure.message());
    }
    // The new content is already in place here, so a reason returned from this step does not mean
    // that the old file was kept.
    return syncFolder(file.parent_path());
}

} // namespace engine
