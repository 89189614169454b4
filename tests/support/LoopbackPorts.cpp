#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <random>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

int freeLoopbackPort(int alsoFreeAbove) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> ports(20000, 54999);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        int port = ports(generator);
        if (canBind(port) && (alsoFreeAbove == 0 || canBind(port + alsoFreeAbove)))
            return port;
    }
    throw std::runtime_error("no free loopback port found");
}

} // namespace testsupport
