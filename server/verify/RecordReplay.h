#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace server {

// What replaying a record with the rules library tells: the total its events come to, and every
// rule of the game it breaks: its short name (for the metrics) and what it found, in plain words.
struct ReplayReport {
    struct Broken {
        std::string rule;
        std::string reason;
    };
    int total = 0;
    std::vector<Broken> broken;
};

// The rules library's replay of a game record, behind the one call the server needs: the deal
// is made again from the record's seed and mode, its events are run through the rules, and the
// client's own totals are not believed.
class RecordReplay {
public:
    virtual ~RecordReplay() = default;
    virtual ReplayReport replay(const nlohmann::json& record) const = 0;
    // The rules version the server's attempts name.
    virtual std::string rulesVersion() const = 0;
};

} // namespace server
