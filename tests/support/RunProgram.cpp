/*
 * Spawns a child that inherits the test's environment and standard streams, then blocks until it
 * has been reaped.
 */
#include "tests/support/RunProgram.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport {

int runProgram(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    // A wait interrupted by a signal handler returns -1 with the child still unreaped, so it is
    // repeated.
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string scriptPath(const std::string& name) {
    return std::string(BINGO_SCRIPTS_DIR) + "/" + name;
}

} // namespace testsupport
