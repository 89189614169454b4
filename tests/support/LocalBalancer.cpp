/*
 * Runs a private haproxy through the local-balancer script: the constructor picks a port and
 * starts it, pid() reads the file in the shared folder, and the destructor asks the script to stop
 * it.
 */
#include "tests/support/LocalBalancer.h"

#include "tests/support/LoopbackPorts.h"
#include "tests/support/RunProgram.h"

#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

bool LocalBalancer::available() {
    return access("/usr/sbin/haproxy", X_OK) == 0;
}

LocalBalancer::LocalBalancer(const std::vector<int>& instancePorts)
    : folder_((scratch_ / "balancer").string()), port_(freeLoopbackPort()) {
    std::vector<std::string> command{scriptPath("local-balancer"), "start", folder_, std::to_string(port_)};
    // Instance ports 9001 and 9002 end the command as folder, own port, 9001, 9002.
    for (int port : instancePorts)
        command.push_back(std::to_string(port));
    if (runProgram(command) != 0)
        throw std::runtime_error("local-balancer could not start haproxy in " + folder_);
}

pid_t LocalBalancer::pid() const {
    std::ifstream file(folder_ + "/haproxy.pid");
    // Stays 0 when the file cannot be opened.
    pid_t pid = 0;
    file >> pid;
    return pid;
}

LocalBalancer::~LocalBalancer() {
    runProgram({scriptPath("local-balancer"), "stop", folder_});
}

} // namespace testsupport
