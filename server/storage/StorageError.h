#pragma once

#include <stdexcept>
#include <string>

namespace server {

// A storage call that could not be carried out (the database unreachable, a disk error). The
// request that made it answers 503 and the server goes on.
struct StorageError : std::runtime_error {
    explicit StorageError(const std::string& reason) : std::runtime_error(reason) {}
};

} // namespace server
