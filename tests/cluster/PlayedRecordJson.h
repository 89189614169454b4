#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace testsupport {

// The body of a record of the attempt (the answer of POST /v1/daily/attempts) played by a steady
// player by the rules, as the game would send it: it verifies. Each call draws other reaction
// times, so that scores and finishes differ.
std::string playedRecordJson(const nlohmann::json& attempt);

} // namespace testsupport
