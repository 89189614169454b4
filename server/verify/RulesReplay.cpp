#include "server/verify/RulesReplay.h"

#include <nlohmann/json.hpp>

namespace server {

// Until the rules library replays records, no record can be checked, so none is ranked.
ReplayReport RulesReplay::replay(const nlohmann::json&) const {
    return {0, {"This server cannot replay records yet."}};
}

std::string RulesReplay::rulesVersion() const {
    return "0";
}

} // namespace server
