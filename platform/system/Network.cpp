/*
 * Answers from the override when one is set, else walks the interface list from getifaddrs until
 * one entry qualifies. It sends no traffic, and a failure to list the interfaces counts as not
 * reachable. ViaCarrierData can come only from the override.
 */
#include "platform/system/Network.h"

#include <cstdint>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace engine {

namespace {

std::optional<Reachability>& reachabilityOverride() {
    static std::optional<Reachability> value;
    return value;
}

// Link-local addresses (169.254.0.0/16, fe80::/10) exist without any network beyond the cable.
bool isRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t host = ntohl(ipv4->sin_addr.s_addr);
        return (host & 0xffff0000u) != 0xa9fe0000u;
    }
    if (address->sa_family == AF_INET6) {
        const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr);
    }
    return false;
}

} // namespace

Reachability Network::reachability() {
    if (reachabilityOverride()) {
        return *reachabilityOverride();
    }
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return Reachability::NotReachable;
    }
    bool reachable = false;
    for (const ifaddrs* entry = interfaces; entry && !reachable; entry = entry->ifa_next) {
        const bool up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_LOOPBACK) == 0;
        // An interface may have no address, so the pointer is tested before isRoutable reads it.
        reachable = up && entry->ifa_addr && isRoutable(entry->ifa_addr);
    }
    freeifaddrs(interfaces);
    return reachable ? Reachability::ViaLocalNetwork : Reachability::NotReachable;
}

void Network::setOverride(std::optional<Reachability> value) {
    reachabilityOverride() = value;
}

} // namespace engine
