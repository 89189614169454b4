#include "tests/cluster/PlayedRecordJson.h"

#include "rules/GameRecord.h"
#include "server/bench/PlayedRecord.h"

#include <atomic>

namespace testsupport {

std::string playedRecordJson(const nlohmann::json& attempt) {
    static std::atomic<std::uint64_t> players{0};
    PlayedRecord player;
    player.reactionSeed = ++players;
    auto mode = GametypeFromName(attempt.value("mode", "")).value_or(Gametype::SingleCardHard);
    return RecordJson(player.play(attempt.value("seed", std::uint64_t{0}), mode)).dump();
}

} // namespace testsupport
