/*
 * Starts programs with posix_spawnp and collects their exit status with waitpid. A child from
 * start should be reaped once, by polling reapIfEnded or by handing it to reapInBackground.
 */
#include "platform/system/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace engine::ChildProcess {

Started start(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return {0, EINVAL};
    // posix_spawnp takes non-const char pointers; these point into the copies, which must stay
    // unchanged until the call returns.
    std::vector<std::string> copies = arguments;
    std::vector<char*> pointers;
    pointers.reserve(copies.size() + 1);
    for (std::string& argument : copies)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    pid_t child = 0;
    // The error number is the return value here, not errno.
    const int failure =
        posix_spawnp(&child, copies.front().c_str(), nullptr, nullptr, pointers.data(), environ);
    return {failure == 0 ? child : 0, failure};
}

std::optional<Ended> reapIfEnded(pid_t child) {
    int status = 0;
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == 0)
        return std::nullopt;
    // waitpid gave -1, for instance because the child was already reaped.
    if (done != child)
        return Ended{.waited = false};
    const bool exited = WIFEXITED(status);
    return Ended{.waited = true, .exitedNormally = exited, .exitCode = exited ? WEXITSTATUS(status) : -1};
}

void reapInBackground(pid_t child) {
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
}

} // namespace engine::ChildProcess
