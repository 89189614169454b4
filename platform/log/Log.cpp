#include "platform/log/Log.h"

#include "platform/files/RegularFile.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

constexpr std::size_t kKeptLines = 4000;
constexpr const char* kLinePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

spdlog::level::level_enum toSpdlog(Log::Level level) {
    switch (level) {
    case Log::Level::Info:
        return spdlog::level::info;
    case Log::Level::Warning:
        return spdlog::level::warn;
    case Log::Level::Error:
        return spdlog::level::err;
    }
    return spdlog::level::err;
}

Log::Level fromSpdlog(spdlog::level::level_enum level) {
    if (level >= spdlog::level::err) {
        return Log::Level::Error;
    }
    return level == spdlog::level::warn ? Log::Level::Warning : Log::Level::Info;
}

// Keeps the latest lines, unformatted, for `recentLines` and `takeNewLines`. `written_` counts every
// line ever received, so the cursor of `takeNewLines` stays right after old lines fall out.
class RingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<Log::Line> takeNew() {
        std::lock_guard lock(mutex_);
        const std::uint64_t oldestKept = written_ - lines_.size();
        const std::uint64_t first = std::max(taken_, oldestKept);
        taken_ = written_;
        return {lines_.begin() + static_cast<std::ptrdiff_t>(first - oldestKept), lines_.end()};
    }

    std::vector<Log::Line> all() {
        std::lock_guard lock(mutex_);
        return {lines_.begin(), lines_.end()};
    }

    bool contains(Log::Level level, std::string_view fragment) {
        std::lock_guard lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(), [&](const Log::Line& line) {
            return line.level == level && line.text.find(fragment) != std::string::npos;
        });
    }

    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
        taken_ = written_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (lines_.size() == kKeptLines) {
            lines_.pop_front();
        }
        lines_.push_back(
            {fromSpdlog(message.level), std::string(message.payload.data(), message.payload.size())});
        ++written_;
    }

    void flush_() override {}

private:
    std::deque<Log::Line> lines_;
    std::uint64_t written_ = 0;
    std::uint64_t taken_ = 0;
};

// Appends each line to a file the log opened itself (as a regular file only, so that a named pipe
// at its place makes no wait).
class DescriptorFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit DescriptorFileSink(UniqueDescriptor descriptor) : descriptor_(std::move(descriptor)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        spdlog::memory_buf_t line;
        formatter_->format(message, line);
        const char* bytes = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t count = ::write(descriptor_.get(), bytes, left);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return; // a full disk loses the line, never the game
            bytes += count;
            left -= static_cast<std::size_t>(count);
        }
    }

    // Every line is written straight to the file: nothing is buffered.
    void flush_() override {}

private:
    UniqueDescriptor descriptor_;
};

// One logger whose only sink is a distributor: the distributor adds and removes sinks under its own
// lock, so a file can be opened while worker threads are writing.
struct LogState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> standardError =
        std::make_shared<spdlog::sinks::stderr_sink_mt>();
    std::shared_ptr<RingSink> ring = std::make_shared<RingSink>();
    std::shared_ptr<DescriptorFileSink> file;
    std::mutex fileMutex;
    spdlog::logger logger{"log", sinks};

    LogState() {
        standardError->set_pattern(kLinePattern);
        sinks->add_sink(standardError);
        sinks->add_sink(ring);
        logger.set_level(spdlog::level::info);
        // Every line reaches the file at once, so the log tells what happened before a crash.
        logger.flush_on(spdlog::level::info);
    }
};

// Never destroyed: objects with static lifetime (the settings store) may log while the program
// exits, after a function-local static would already be gone.
LogState& state() {
    static LogState* const instance = new LogState;
    return *instance;
}

} // namespace

void Log::info(std::string_view text) {
    write(Level::Info, text);
}

void Log::warning(std::string_view text) {
    write(Level::Warning, text);
}

void Log::error(std::string_view text) {
    write(Level::Error, text);
}

// Log lines are UTF-8 for every reader (the automation driver answers in JSON): bytes that are
// not, from a file name or a server's answer, are written as \xNN escapes.
void Log::write(Level level, std::string_view text) {
    if (!isUtf8(text)) {
        const std::string escaped = escapedInvalidUtf8(text);
        state().logger.log(toSpdlog(level), spdlog::string_view_t(escaped.data(), escaped.size()));
        return;
    }
    // Passed as a plain string view: braces in the text are not a format string.
    state().logger.log(toSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
}

void Log::openFile(const std::filesystem::path& path) {
    LogState& log = state();
    std::lock_guard lock(log.fileMutex);
    std::error_code created;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), created);
    }
    RegularFileOpen opened = openRegularFileForWriting(path, O_WRONLY | O_CREAT | O_APPEND);
    if (!opened.descriptor) {
        const std::string reason = created ? created.message() : opened.reason;
        log.logger.error("Cannot open the log file '{}': {}", path.string(), reason);
        return;
    }
    auto file = std::make_shared<DescriptorFileSink>(std::move(opened.descriptor));
    file->set_pattern(kLinePattern);
    if (log.file) {
        log.sinks->remove_sink(log.file);
    }
    log.sinks->add_sink(file);
    log.file = std::move(file);
}

void Log::setStandardErrorEnabled(bool enabled) {
    state().standardError->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

std::vector<Log::Line> Log::takeNewLines() {
    return state().ring->takeNew();
}

std::vector<Log::Line> Log::recentLines() {
    return state().ring->all();
}

bool Log::contains(Level level, std::string_view fragment) {
    return state().ring->contains(level, fragment);
}

void Log::clearRecent() {
    state().ring->clear();
}

std::string_view Log::levelName(Level level) {
    switch (level) {
    case Level::Info:
        return "info";
    case Level::Warning:
        return "warning";
    case Level::Error:
        return "error";
    }
    return "error";
}

} // namespace engine
