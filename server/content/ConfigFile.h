#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace server {

// The remote configuration answer, from a JSON file the operator edits while the server runs.
// The file is read again when it changes (looked at once a second at most); a version that does
// not parse as a JSON object keeps the last good one and logs why.
class ConfigFile {
public:
    explicit ConfigFile(std::filesystem::path file) : file_(std::move(file)) {}

    // The last good answer; none when no good version was ever read (or no file is named).
    std::optional<std::string> current();

private:
    void reload();

    std::filesystem::path file_;
    std::mutex mutex_;
    std::chrono::steady_clock::time_point lastLook_{};
    std::filesystem::file_time_type lastWrite_{};
    std::uintmax_t lastSize_ = 0;
    std::optional<std::string> good_;
};

} // namespace server
