#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace testsupport {

namespace {

bool canBind(int port) {
    int socketId = socket(AF_INET, SOCK_STREAM, 0);
    if (socketId < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool bound = bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socketId);
    return bound;
}

// The kernel's range for the local ports of outgoing connections: while a service is down for a
// restart, any connect() on the machine may be given its port from this range.
std::pair<int, int> ephemeralPorts() {
    std::ifstream file("/proc/sys/net/ipv4/ip_local_port_range");
    int first = 32768;
    int last = 60999;
    if (!(file >> first >> last))
        return {32768, 60999};
    return {first, last};
}

} // namespace

bool loopbackPortFree(int port) {
    return canBind(port);
}

int freeLoopbackPort(int alsoFreeAbove) {
    static std::mt19937 generator{std::random_device{}()};
    const auto [ephemeralFirst, ephemeralLast] = ephemeralPorts();
    const auto outsideEphemeral = [&](int port) { return port < ephemeralFirst || port > ephemeralLast; };
    std::uniform_int_distribution<int> ports(10000, 65535 - alsoFreeAbove);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int port = ports(generator);
        // Past a few hundred misses the kernel's range leaves no room: any free port then.
        const bool keepOut = attempt < 500;
        if (keepOut && !(outsideEphemeral(port) && outsideEphemeral(port + alsoFreeAbove)))
            continue;
        if (canBind(port) && (alsoFreeAbove == 0 || canBind(port + alsoFreeAbove)))
            return port;
    }
    throw std::runtime_error("no free loopback port found");
}

} // namespace testsupport
