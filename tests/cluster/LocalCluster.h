#pragma once

#include "tests/support/LocalBalancer.h"
#include "tests/support/LocalPostgres.h"
#include "tests/support/LocalRedis.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A deployment on loopback as `make serve-cluster` makes it, for the fault tests: PostgreSQL, a
// Redis Cluster of three masters, bingo-server instances on them and haproxy in front.
class LocalCluster {
public:
    // Whether PostgreSQL, Redis and haproxy are installed; the tests skip with a message if not.
    static bool available();

    // Starts the engines and `instances` servers at once (they migrate the empty database
    // together), then the balancer in front of them.
    explicit LocalCluster(int instances);

    LocalPostgres& postgres() { return postgres_; }
    LocalRedis& redis() { return redis_; }
    ServerProcess& instance(int index) { return *instances_.at(static_cast<std::size_t>(index)); }
    int instances() const { return static_cast<int>(instances_.size()); }
    // "http://127.0.0.1:PORT" of the balancer.
    std::string url() const { return balancer_->url(); }

    // `count` more servers on the same engines, started at once (not behind the balancer).
    std::vector<std::unique_ptr<ServerProcess>> startServers(int count);

private:
    ScratchFolder scratch_;
    LocalPostgres postgres_;
    LocalRedis redis_{3};
    std::vector<std::unique_ptr<ServerProcess>> instances_;
    std::unique_ptr<LocalBalancer> balancer_;
    int started_ = 0;
};

} // namespace testsupport
