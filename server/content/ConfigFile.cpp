#include "server/content/ConfigFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>
#include <sstream>

namespace server {

std::optional<std::string> ConfigFile::current() {
    if (file_.empty())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    if (!good_ || now - lastLook_ >= std::chrono::seconds(1)) {
        lastLook_ = now;
        reload();
    }
    return good_;
}

void ConfigFile::reload() {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file_, error);
    const auto size = error ? 0 : std::filesystem::file_size(file_, error);
    if (error) {
        if (lastWrite_ != std::filesystem::file_time_type{} || !good_)
            spdlog::warn("remote configuration {}: {}", file_.string(), error.message());
        lastWrite_ = {};
        return;
    }
    if (good_ && written == lastWrite_ && size == lastSize_)
        return;
    lastWrite_ = written;
    lastSize_ = size;
    if (!std::filesystem::is_regular_file(file_)) {
        spdlog::warn("remote configuration {} is not a regular file; keeping the last good one",
                     file_.string());
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        spdlog::warn("remote configuration {} is not a JSON object; keeping the last good one",
                     file_.string());
        return;
    }
    good_ = parsed.dump();
    spdlog::info("remote configuration read from {}", file_.string());
}

} // namespace server
