#pragma once

#include "server/storage/StorageTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Everything the server keeps: players, the days' seeds, attempts, submitted records with their
// verdicts, ranks and analytics events. Every call is blocking and may be made from any thread
// at once; the server makes them from its storage threads, never from the threads that serve
// connections, so a networked database can stand behind this as well as a local file. A call
// that cannot reach its data throws StorageError.
class Storage {
public:
    virtual ~Storage() = default;

    // A new player known by the hash of their token (the token itself is never stored). The
    // nickname may be empty until the player chooses one.
    virtual Player createPlayer(std::string_view nickname, std::string_view tokenHash) = 0;
    // Gives the player a nickname (or another one); false when there is no such player.
    virtual bool renamePlayer(std::int64_t playerId, std::string_view nickname) = 0;
    virtual std::optional<Player> playerByTokenHash(std::string_view tokenHash) = 0;
    // Removes the player with their attempts, records and ranks; false when there was none.
    virtual bool deletePlayer(std::int64_t playerId) = 0;

    // The seed of `date`'s daily game: the one stored, or `drawn` stored now when the date has none.
    virtual std::uint64_t daySeed(std::string_view date, std::uint64_t drawn) = 0;

    // The player's attempt of `fresh.date`: the one stored, or `fresh` stored now (its id is set).
    virtual OpenedAttempt openAttempt(const Attempt& fresh) = 0;
    virtual std::optional<Attempt> attempt(std::int64_t attemptId) = 0;

    // The body of the attempt's latest accepted record; none before one was accepted.
    virtual std::optional<std::string> lastAcceptedRecord(std::int64_t attemptId) = 0;
    // The verdict kept for this record of this attempt, if it was submitted before.
    virtual std::optional<Verdict> verdictFor(std::int64_t attemptId, std::string_view recordHash) = 0;
    // The three above for one record at once; none of them when there is no such attempt. A
    // networked database answers it in one round trip.
    virtual AttemptForRecord attemptForRecord(std::int64_t attemptId, std::string_view recordHash) {
        AttemptForRecord found{attempt(attemptId), std::nullopt, std::nullopt};
        if (found.attempt) {
            found.kept = verdictFor(attemptId, recordHash);
            found.lastAccepted = lastAcceptedRecord(attemptId);
        }
        return found;
    }
    // Stores a record and its verdict in one transaction, durable before this returns. An
    // accepted record becomes the attempt's state and finishes it when `finished`; a refused one
    // closes the attempt as refused. A record submitted before answers SameAsBefore with its
    // verdict; any other record for a closed attempt answers Closed.
    virtual SubmitResult submitRecord(const SubmittedRecord& record) = 0;

    // The board of `date` as of `nowMs`: finished attempts, and open ones past their expiry with
    // a last accepted state. The best `limit`, from rank 1.
    virtual std::vector<RankEntry> top(std::string_view date, int limit, std::int64_t nowMs) = 0;
    // The player's line and up to `limit` lines on either side of it; empty when not ranked.
    virtual std::vector<RankEntry> around(std::string_view date, std::int64_t playerId, int limit,
                                          std::int64_t nowMs) = 0;
    virtual std::optional<RankEntry> rankOf(std::string_view date, std::int64_t playerId,
                                            std::int64_t nowMs) = 0;
    // How many players are on the board of `date`.
    virtual int rankedPlayers(std::string_view date, std::int64_t nowMs) = 0;

    virtual void storeEvents(const std::vector<AnalyticsEvent>& events, std::int64_t receivedAtMs) = 0;
    virtual std::int64_t eventCount() = 0;
};

} // namespace server
