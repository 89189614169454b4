#pragma once

#include "server/api/ApiMessage.h"
#include "server/api/PlayersApi.h"
#include "server/storage/Storage.h"
#include "server/support/DayClock.h"
#include "server/support/Metrics.h"
#include "server/verify/RecordVerifier.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace server {

// The daily game against everyone: the day's attempt, submitting its record, and the boards.
class DailyApi {
public:
    // One card, 75 balls: the daily game as the game deals it.
    static constexpr std::string_view Mode = "SingleCardHard";

    struct Settings {
        // How long an attempt stays open for its record, in milliseconds.
        std::int64_t attemptLifetimeMs = 2 * 60 * 60 * 1000;
    };

    DailyApi(Storage& storage, PlayersApi& players, const RecordVerifier& verifier, const DayClock& clock,
             Metrics& metrics, const std::string& rulesVersion, Settings settings)
        : storage_(storage), players_(players), verifier_(verifier), clock_(clock), metrics_(metrics),
          rulesVersion_(rulesVersion), settings_(settings) {}

    // POST /v1/daily/attempts -> 201 (200 when asked again) {"attemptId", "date", "mode", "seed",
    // "rulesVersion", "expiresAt"}
    ApiResponse openAttempt(const ApiRequest& request);
    // PUT /v1/daily/attempts/{id}/record -> 200 accepted, 422 refused, 409 a closed attempt
    ApiResponse submitRecord(const ApiRequest& request, std::string_view attemptId);
    // GET /v1/daily/{date}/top?limit=10
    ApiResponse top(const ApiRequest& request, std::string_view date);
    // GET /v1/daily/{date}/around-me?limit=5
    ApiResponse aroundMe(const ApiRequest& request, std::string_view date);

    // A well-formed "yyyy-MM-dd".
    static bool ValidDate(std::string_view date);

    // The answer to a GET top kept from the last second, unless a board changed since: served
    // from memory on the thread that read the request. Safe from any thread.
    std::optional<ApiResponse> cachedTop(const ApiRequest& request, std::string_view date);
    // A record was ranked or a player left: the kept boards are stale.
    void boardsChanged() { ++boardGeneration_; }

private:
    // `rank`: the record's line's rank when the storage gave it with the submission.
    ApiResponse answer(const Verdict& verdict, const Attempt& attempt, bool finished,
                       std::optional<RankEntry> rank = std::nullopt);

    struct KeptBoard {
        ApiResponse response;
        std::chrono::steady_clock::time_point madeAt;
        std::uint64_t generation = 0;
    };

    Storage& storage_;
    PlayersApi& players_;
    const RecordVerifier& verifier_;
    const DayClock& clock_;
    Metrics& metrics_;
    std::string rulesVersion_;
    Settings settings_;
    std::atomic<std::uint64_t> boardGeneration_{0};
    std::mutex keptMutex_;
    std::map<std::string, KeptBoard, std::less<>> kept_;
};

} // namespace server
