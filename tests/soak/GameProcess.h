#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace soak {

// One headless game run driven through a pipe: `bingo --headless --script -` with the given
// arguments. Each command is written as a line and its JSON answer read back before the next one,
// so the caller always knows the state a command ran in. The game's standard error (its log, and a
// sanitizer's report) goes to a file, kept for fault reports.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::filesystem::path& errorFile);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return child_ > 0; }

    // Sends one command and returns its answer; none when the process ended or answered with
    // something that is not JSON.
    std::optional<nlohmann::json> send(const std::string& command);

    // Closes the command pipe and waits for the process; returns its wait status.
    int finish();

    // Every command sent so far, one a line: a script that replays the run.
    const std::vector<std::string>& commandLog() const { return log_; }
    const std::filesystem::path& errorFile() const { return errorFile_; }
    // The last lines of the error file (a sanitizer's report ends there).
    std::string errorTail(std::size_t lines) const;

private:
    std::optional<std::string> readLine();

    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
    std::vector<std::string> log_;
    std::filesystem::path errorFile_;
    std::optional<int> status_;
};

} // namespace soak
