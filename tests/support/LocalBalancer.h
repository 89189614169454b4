#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// haproxy of the test's own (scripts/local-balancer) on a free loopback port, round robin over
// the given instances' ports; stopped with the object.
class LocalBalancer {
public:
    static bool available();

    explicit LocalBalancer(const std::vector<int>& instancePorts);
    ~LocalBalancer();
    LocalBalancer(const LocalBalancer&) = delete;
    LocalBalancer& operator=(const LocalBalancer&) = delete;

    int port() const { return port_; }
    // haproxy's process id; 0 when it is not running.
    pid_t pid() const;
    // "http://127.0.0.1:PORT"
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    ScratchFolder scratch_;
    std::string folder_;
    int port_;
};

} // namespace testsupport
