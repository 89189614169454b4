/*
 * Starts the server binary, learns its port from a file, and later stops and reaps it. The
 * constructor returns only once it has read a positive port, so `url` is usable straight away.
 * `pid_` carries the state: positive while a child is still to be reaped, -1 afterwards, when no
 * method signals or waits any more. `signalTerm` leaves it set so that a later `wait` can collect
 * the exit code.
 */
#include "tests/support/ServerProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testsupport {

std::filesystem::path ServerProcess::Binary() {
    return BINGO_SERVER_BINARY;
}

ServerProcess::ServerProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& arguments)
    : dataDir_(dataDir) {
    std::filesystem::create_directories(dataDir_);
    const std::filesystem::path portFile = dataDir_ / "port";
    // A port file left by an earlier server in the same folder would otherwise be read below as
    // this one's port.
    std::filesystem::remove(portFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logFile = (dataDir_ / "server.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // File actions run in the order added: stdout must already point at the log when stderr is
    // duplicated from it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const std::string program = Binary().string();
    std::vector<std::string> all{program,      "--host",          "127.0.0.1",   "--port",         "0",
                                 "--data-dir", dataDir_.string(), "--port-file", portFile.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        throw std::runtime_error("cannot start " + program);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(portFile);
        if (in >> port_ && port_ > 0)
            return;
        int status = 0;
        // With WNOHANG the result is 0 while the child runs; its pid means it has ended and is now
        // reaped.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("bingo-server stopped at start:\n" + log());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("bingo-server did not start listening:\n" + log());
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0)
        killHard();
}

std::string ServerProcess::url() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

int ServerProcess::terminate() {
    signalTerm();
    return wait();
}

void ServerProcess::signalTerm() {
    if (pid_ > 0)
        kill(pid_, SIGTERM);
}

int ServerProcess::wait() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    // The system may reuse a reaped pid, so forgetting it keeps the destructor from killing an
    // unrelated process.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServerProcess::killHard() {
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string ServerProcess::log() const {
    std::ifstream in(dataDir_ / "server.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace testsupport
