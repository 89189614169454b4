#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What a remote-configuration service's answer holds: the values (a JSON object of keys and
// values), or why the answer cannot be used.
struct RemoteConfigAnswer {
    std::optional<nlohmann::json> values;
    std::string problem;

    bool ok() const { return values.has_value(); }
};

// Reads the body of a successful fetch. Anything but a JSON object (other JSON, text that is not
// JSON or not UTF-8, a number too large for a double) is refused with the reason.
RemoteConfigAnswer parseRemoteConfigAnswer(std::string_view body);

} // namespace engine
