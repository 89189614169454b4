/*
 * Brings up a whole deployment from one constructor: the engines start as members, the servers
 * start in parallel threads, and the balancer comes last because it needs the ports the servers
 * ended up with.
 */
#include "tests/cluster/LocalCluster.h"

#include <cstdlib>
#include <thread>

namespace testsupport {

bool LocalCluster::available() {
    return LocalPostgres::available() && LocalRedis::available() && LocalBalancer::available();
}

LocalCluster::LocalCluster(int instances) {
    // The database URL holds a password: servers get it from their environment.
    setenv("BINGO_DATABASE_URL", postgres_.url().c_str(), 1);
    instances_ = startServers(instances);
    std::vector<int> ports;
    for (auto& instance : instances_)
        ports.push_back(instance->port());
    balancer_ = std::make_unique<LocalBalancer>(ports);
}

// Each thread writes only its own slot of two vectors sized beforehand, so no lock is needed. An
// exception is carried out as text, since one that left its thread would end the process.
std::vector<std::unique_ptr<ServerProcess>> LocalCluster::startServers(int count) {
    std::vector<std::unique_ptr<ServerProcess>> servers(static_cast<std::size_t>(count));
    std::vector<std::string> failures(servers.size());
    std::vector<std::thread> starting;
    for (std::size_t index = 0; index < servers.size(); ++index) {
        // Counted on the calling thread and over all calls, so later servers get new folders:
        // after two instances the next is instance-3.
        auto folder = scratch_ / ("instance-" + std::to_string(++started_));
        starting.emplace_back([&, index, folder] {
            try {
                servers[index] = std::make_unique<ServerProcess>(
                    folder, std::vector<std::string>{"--ranks", redis_.url(), "--address-rate", "0",
                                                     "--player-rate", "0"});
            } catch (const std::exception& error) {
                failures[index] = error.what();
            }
        });
    }
    for (auto& thread : starting)
        thread.join();
    // Only after every join: throwing past a joinable thread would terminate the process.
    for (const auto& failure : failures)
        if (!failure.empty())
            throw std::runtime_error(failure);
    return servers;
}

} // namespace testsupport
