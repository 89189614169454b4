/*
 * Drives one Redis node or a cluster through the local-redis script. The ports are chosen once in
 * the constructor and reused by every start, which is why the url is read a single time.
 */
#include "tests/support/LocalRedis.h"

#include "tests/support/LoopbackPorts.h"
#include "tests/support/RunProgram.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

bool LocalRedis::available() {
    return access("/usr/bin/redis-server", X_OK) == 0 && access("/usr/bin/redis-cli", X_OK) == 0;
}

LocalRedis::LocalRedis(int masters) : folder_((scratch_ / "redis").string()), cluster_(masters > 0) {
    // masters 0 gives one plain node, while 1 gives a cluster of one. A cluster node on port 20000
    // also needs 30000 free.
    for (int node = 0; node < std::max(masters, 1); ++node)
        ports_.push_back(freeLoopbackPort(cluster_ ? 10000 : 0));
    start();
    std::ifstream file(folder_ + "/url");
    std::getline(file, url_);
    if (url_.empty())
        throw std::runtime_error("local-redis wrote no url in " + folder_);
}

LocalRedis::~LocalRedis() {
    stop();
}

std::vector<pid_t> LocalRedis::pids() const {
    std::vector<pid_t> pids;
    for (int port : ports_) {
        std::ifstream file(folder_ + "/" + std::to_string(port) + "/redis.pid");
        pid_t pid = 0;
        // A node without a readable pid file is skipped, so the result can be shorter than ports_
        // and its indexes need not match.
        if (file >> pid)
            pids.push_back(pid);
    }
    return pids;
}

void LocalRedis::start() {
    std::vector<std::string> command{scriptPath("local-redis"), cluster_ ? "start-cluster" : "start",
                                     folder_};
    for (int port : ports_)
        command.push_back(std::to_string(port));
    if (runProgram(command) != 0)
        throw std::runtime_error("local-redis could not start Redis in " + folder_);
}

void LocalRedis::stop() {
    runProgram({scriptPath("local-redis"), "stop", folder_});
}

} // namespace testsupport
