#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// The game binary of this build run as a child process in headless automation (`--script -`),
// driven one command at a time through its standard input; each command's JSON answer is read
// back from its standard output. Its standard error goes to /dev/null (its log is in the data
// folder). The child is killed with SIGKILL when the object goes, if it still runs.
class GameProcess {
public:
    // Runs `program --headless --script -` followed by `arguments`.
    GameProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends one command and returns its answer; a JSON null when the child answered nothing.
    nlohmann::json send(std::string_view command);
    // The "state" of `inspect NAME`.
    nlohmann::json inspect(std::string_view name);
    // Kills the child with SIGKILL and reaps it; true when SIGKILL is what ended it.
    bool killHard();
    // Sends `quit`, closes its input and waits; the exit code.
    int finish();

private:
    pid_t pid_ = -1;
    int input_ = -1;
    FILE* output_ = nullptr;
};

} // namespace testsupport
