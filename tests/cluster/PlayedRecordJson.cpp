/*
 * Plays the attempt from its seed with a player whose own seed comes from a process-wide atomic
 * counter, so calls from several threads each draw a different one.
 */
#include "tests/cluster/PlayedRecordJson.h"

#include "rules/GameRecord.h"
#include "server/bench/PlayedRecord.h"

#include <atomic>

namespace testsupport {

std::string playedRecordJson(const nlohmann::json& attempt) {
    static std::atomic<std::uint64_t> players{0};
    PlayedRecord player;
    player.reactionSeed = ++players;
    nlohmann::json record = RecordJson(player.play(attempt.value("seed", std::uint64_t{0})));
    record["attemptId"] = attempt.value("attemptId", std::int64_t{0});
    return record.dump();
}

} // namespace testsupport
