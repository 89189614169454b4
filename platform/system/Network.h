#pragma once

#include <optional>

namespace engine {

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

// Whether the internet can be reached, as far as the machine's network interfaces tell. Desktops
// have no carrier data: the answer is ViaLocalNetwork when an interface other than loopback is up
// with an address beyond link-local, else NotReachable.
class Network {
public:
    static Reachability reachability();

    // Makes `reachability` report `value` (tests, automation); none returns to the real answer.
    static void setOverride(std::optional<Reachability> value);
};

} // namespace engine
