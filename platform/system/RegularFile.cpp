#include "platform/system/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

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
        result.bytes.reserve(static_cast<std::size_t>(status.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
            if (count > 0) {
                result.bytes.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0) {
                break;
            } else if (errno != EINTR) {
                result.status = RegularFileRead::Status::Unreadable;
                result.reason = std::strerror(errno);
                result.bytes.clear();
                break;
            }
        }
    }
    ::close(descriptor);
    return result;
}

} // namespace engine
