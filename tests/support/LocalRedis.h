#pragma once

#include "tests/support/ScratchFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A Redis of the test's own (scripts/local-redis) in a scratch folder: one node, or a cluster of
// `masters` nodes, on free loopback ports; stopped and removed with the object.
class LocalRedis {
public:
    // Whether redis-server and redis-cli are installed; tests skip with a message when not.
    static bool available();

    explicit LocalRedis(int masters = 0);
    ~LocalRedis();
    LocalRedis(const LocalRedis&) = delete;
    LocalRedis& operator=(const LocalRedis&) = delete;

    // redis://127.0.0.1:<port> or redis-cluster://127.0.0.1:<port>,...
    const std::string& url() const { return url_; }
    const std::vector<int>& ports() const { return ports_; }
    // The nodes' process ids while they run.
    std::vector<pid_t> pids() const;

    // Stops every node; start() brings them back empty (a cluster is made anew on the same ports).
    void stop();
    void start();

private:
    ScratchFolder scratch_;
    std::string folder_;
    bool cluster_;
    std::vector<int> ports_;
    std::string url_;
};

} // namespace testsupport
