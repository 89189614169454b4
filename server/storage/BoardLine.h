#pragma once

#include <cstdint>
#include <string>

namespace server {

// One ranked attempt with what orders it on its day's board: the score, higher first, then the
// earlier finish, then the earlier attempt.
struct BoardLine {
    std::int64_t attemptId = 0;
    std::int64_t playerId = 0;
    std::string nickname;
    int score = 0;
    std::int64_t finishedMs = 0;

    bool operator==(const BoardLine&) const = default;
};

} // namespace server
