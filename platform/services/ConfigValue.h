#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace engine {

// Where a remote-configuration value comes from: the active fetched values, or the static value
// that stands for a key they do not hold.
enum class ValueSource { Static, Remote };

// A conversion that the value does not allow. The message names the key, the value and what the
// conversion accepts.
class ConfigValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One value read by key from the remote configuration. The static value of an absent key reads as
// false and 0.
class ConfigValue {
public:
    ConfigValue(std::string key, ValueSource source, nlohmann::json value);

    const std::string& key() const { return key_; }
    ValueSource source() const { return source_; }
    const nlohmann::json& raw() const { return value_; }

    // Accepts a JSON boolean, the JSON integers 1 and 0, and the strings "true"/"false", "yes"/"no",
    // "on"/"off" and "1"/"0" in any letter case. Anything else throws ConfigValueError.
    bool booleanValue() const;
    // Accepts a JSON integer within the signed 64-bit range, and a string of decimal digits with an
    // optional leading '-' within that range. Anything else (fractions, exponents, spaces, booleans)
    // throws ConfigValueError.
    std::int64_t longValue() const;

private:
    std::string describe() const;

    std::string key_;
    ValueSource source_;
    nlohmann::json value_;
};

} // namespace engine
