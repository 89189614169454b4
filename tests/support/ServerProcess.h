#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// bingo-server run as a child process on a free loopback port (the server picks it and writes it
// to a file the test reads), with the data folder and options the test gives. Its output goes to
// `server.log` in the data folder. Killed with SIGKILL when the object goes, if it still runs.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& arguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // "http://127.0.0.1:PORT"
    std::string url() const;
    // SIGTERM, then waits; the exit code (-1 when a signal ended it).
    int terminate();
    // SIGTERM without waiting; `wait` then gives the exit code.
    void signalTerm();
    int wait();
    // SIGKILL, then waits.
    void killHard();
    // The server's log so far.
    std::string log() const;

    // The binary of this build.
    static std::filesystem::path Binary();

private:
    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace testsupport
