#pragma once

#include <filesystem>
#include <string>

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

} // namespace engine
