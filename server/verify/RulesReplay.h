#pragma once

#include "server/verify/RecordReplay.h"

namespace server {

// The replay of the game's rules library.
class RulesReplay : public RecordReplay {
public:
    ReplayReport replay(const nlohmann::json& record) const override;
    std::string rulesVersion() const override;
};

} // namespace server
