#include "platform/system/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Expects a mode that is not a regular file; whatever is not a folder, pipe or socket is called a
// device.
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
        bytes.resize(static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size())
                bytes.resize(bytes.size() * 2);
            const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            if (count > 0) {
                filled += static_cast<std::size_t>(count);
            } else if (count == 0) {
                bytes.resize(filled);
                break;
            } else if (errno != EINTR) {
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

} // namespace engine
