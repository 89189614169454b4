#include "server/api/DailyApi.h"

#include "server/support/Token.h"

#include <charconv>
#include <chrono>
#include <fmt/chrono.h>
#include <openssl/rand.h>

namespace server {

namespace {

// A day's seed, drawn from the system's generator when the day's first attempt is made, so
// nobody can know a day's deal before it starts. Below 2^30, as every game seed.
std::uint64_t drawSeed() {
    std::uint32_t bits = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&bits), sizeof bits) != 1)
        throw std::runtime_error("the system's random generator failed");
    return bits & ((1u << 30) - 1);
}

std::string isoTime(std::int64_t ms) {
    const std::chrono::sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(ms)};
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", std::chrono::floor<std::chrono::seconds>(time));
}

nlohmann::json boardJson(const std::vector<RankEntry>& entries) {
    nlohmann::json lines = nlohmann::json::array();
    for (const RankEntry& entry : entries)
        lines.push_back({{"rank", entry.rank}, {"nickname", entry.nickname}, {"score", entry.score}});
    return lines;
}

} // namespace

bool DailyApi::ValidDate(std::string_view date) {
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return false;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    std::from_chars(date.data(), date.data() + 4, year);
    std::from_chars(date.data() + 5, date.data() + 7, month);
    std::from_chars(date.data() + 8, date.data() + 10, day);
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (date[i] < '0' || date[i] > '9')
            return false;
    return std::chrono::year_month_day{std::chrono::year{year}, std::chrono::month{month},
                                       std::chrono::day{day}}
        .ok();
}

ApiResponse DailyApi::openAttempt(const ApiRequest& request) {
    auto player = players_.authenticate(request);
    if (auto* refused = std::get_if<ApiResponse>(&player))
        return std::move(*refused);
    const std::int64_t now = DayClock::NowMs();
    Attempt fresh;
    fresh.playerId = std::get<Player>(player).id;
    fresh.date = clock_.dateAt(now);
    fresh.seed = storage_.daySeed(fresh.date, drawSeed());
    fresh.mode = Mode;
    fresh.rulesVersion = rulesVersion_;
    fresh.createdAtMs = now;
    fresh.expiresAtMs = now + settings_.attemptLifetimeMs;
    const auto [attempt, created] = storage_.openAttempt(fresh);
    return ApiResponse::Json(created ? 201 : 200,
                             {{"attemptId", attempt.id},
                              {"date", attempt.date},
                              {"mode", attempt.mode},
                              {"seed", attempt.seed},
                              {"rulesVersion", attempt.rulesVersion},
                              {"expiresAt", isoTime(attempt.expiresAtMs)},
                              {"state", attempt.state == AttemptState::Open ? "open" : "closed"},
                              // A record of it is in: its game began and is not dealt again.
                              {"started", attempt.state != AttemptState::Open ||
                                              storage_.lastAcceptedRecord(attempt.id).has_value()}});
}

ApiResponse DailyApi::answer(const Verdict& verdict, const Attempt& attempt, bool finished,
                             std::optional<RankEntry> rank) {
    if (!verdict.accepted)
        return ApiResponse::Json(422, {{"accepted", false}, {"reasons", verdict.reasons}});
    const std::int64_t now = DayClock::NowMs();
    if (!rank)
        rank = storage_.rankOf(attempt.date, attempt.playerId, now);
    return ApiResponse::Json(200, {{"accepted", true},
                                   {"score", verdict.score},
                                   {"finished", finished},
                                   {"rank", rank ? nlohmann::json(rank->rank) : nlohmann::json(nullptr)},
                                   {"players", storage_.rankedPlayers(attempt.date, now)}});
}

ApiResponse DailyApi::submitRecord(const ApiRequest& request, std::string_view attemptText) {
    auto player = players_.authenticate(request);
    if (auto* refused = std::get_if<ApiResponse>(&player))
        return std::move(*refused);
    std::int64_t attemptId = 0;
    const auto [end, error] =
        std::from_chars(attemptText.data(), attemptText.data() + attemptText.size(), attemptId);
    const std::string hash = Token::Hash(request.body);
    // The attempt, this record's verdict if it came before and the record it goes on from, at once.
    AttemptForRecord found;
    if (error == std::errc{} && end == attemptText.data() + attemptText.size())
        found = storage_.attemptForRecord(attemptId, hash);
    const std::optional<Attempt>& attempt = found.attempt;
    // Another player's attempt is answered as no attempt at all: ids tell nothing.
    if (!attempt || attempt->playerId != std::get<Player>(player).id)
        return ApiResponse::Error(404, "no such attempt");

    if (std::get<Player>(player).nickname.empty())
        return ApiResponse::Error(403, "choose a nickname first (PUT /v1/players/me)");
    const nlohmann::json record = nlohmann::json::parse(request.body, nullptr, false);
    if (record.is_discarded() || !record.is_object())
        return ApiResponse::Error(400, "the record is not a JSON object");
    const bool finished = record.value("finished", false);
    if (found.kept)
        return answer(*found.kept, *attempt, finished);
    if (attempt->state != AttemptState::Open)
        return ApiResponse::Error(409, "this attempt is over: its record is in");

    // An expired attempt stands at its last accepted record, as given up: a late record changes
    // nothing and is not kept.
    if (DayClock::NowMs() > attempt->expiresAtMs) {
        metrics_.countRefused("expired");
        return answer({false, 0, {"The attempt had expired when this record arrived."}, {}}, *attempt,
                      finished);
    }
    std::optional<nlohmann::json> previous;
    if (found.lastAccepted)
        previous = nlohmann::json::parse(*found.lastAccepted, nullptr, false);
    const auto started = std::chrono::steady_clock::now();
    const RecordVerifier::Judgement judgement =
        verifier_.judge(record, *attempt, DayClock::NowMs(), previous);
    metrics_.countVerification(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());

    SubmittedRecord submitted{attempt->id,      hash, request.body, judgement.finished, judgement.verdict,
                              DayClock::NowMs()};
    const SubmitResult result = storage_.submitRecord(submitted);
    switch (result.outcome) {
    case SubmitOutcome::NoAttempt:
        return ApiResponse::Error(404, "no such attempt");
    case SubmitOutcome::Closed:
        return ApiResponse::Error(409, "this attempt is over: its record is in");
    case SubmitOutcome::SameAsBefore:
        return answer(result.verdict, *attempt, finished, result.rank);
    case SubmitOutcome::Stored:
        break;
    }
    if (judgement.verdict.accepted) {
        metrics_.countVerified();
        boardsChanged();
    }
    for (const std::string& code : judgement.reasonCodes)
        metrics_.countRefused(code);
    for (const std::string& flag : judgement.verdict.flags)
        metrics_.countFlagged(flag);
    return answer(judgement.verdict, *attempt, judgement.finished, result.rank);
}

namespace {

// An attempt that expires joins the board by itself: a kept board lives a second at most.
constexpr auto keptBoardLife = std::chrono::seconds(1);

std::string keptKey(std::string_view date, int limit) {
    return std::string(date) + "/" + std::to_string(limit);
}

} // namespace

std::optional<ApiResponse> DailyApi::cachedTop(const ApiRequest& request, std::string_view date) {
    const std::optional<int> limit = request.queryInt("limit", 10, 1, 100);
    if (!limit)
        return std::nullopt;
    std::lock_guard lock(keptMutex_);
    const auto found = kept_.find(keptKey(date, *limit));
    if (found == kept_.end() || found->second.generation != boardGeneration_ ||
        std::chrono::steady_clock::now() - found->second.madeAt > keptBoardLife)
        return std::nullopt;
    return found->second.response;
}

ApiResponse DailyApi::top(const ApiRequest& request, std::string_view date) {
    if (!ValidDate(date))
        return ApiResponse::Error(400, "the date is not yyyy-MM-dd");
    const std::optional<int> limit = request.queryInt("limit", 10, 1, 100);
    if (!limit)
        return ApiResponse::Error(400, "limit is a number from 1 to 100");
    const std::uint64_t generation = boardGeneration_;
    const std::int64_t now = DayClock::NowMs();
    ApiResponse response = ApiResponse::Json(200, {{"date", date},
                                                   {"players", storage_.rankedPlayers(date, now)},
                                                   {"entries", boardJson(storage_.top(date, *limit, now))}});
    response.route = "/v1/daily/{date}/top";
    std::lock_guard lock(keptMutex_);
    if (kept_.size() > 1000) // dates and limits no one asks twice
        kept_.clear();
    kept_[keptKey(date, *limit)] = {response, std::chrono::steady_clock::now(), generation};
    return response;
}

ApiResponse DailyApi::aroundMe(const ApiRequest& request, std::string_view date) {
    auto player = players_.authenticate(request);
    if (auto* refused = std::get_if<ApiResponse>(&player))
        return std::move(*refused);
    if (!ValidDate(date))
        return ApiResponse::Error(400, "the date is not yyyy-MM-dd");
    const std::optional<int> limit = request.queryInt("limit", 5, 0, 50);
    if (!limit)
        return ApiResponse::Error(400, "limit is a number from 0 to 50");
    const std::int64_t now = DayClock::NowMs();
    const std::int64_t playerId = std::get<Player>(player).id;
    const std::vector<RankEntry> around = storage_.around(date, playerId, *limit, now);
    nlohmann::json me = nullptr;
    for (const RankEntry& entry : around)
        if (entry.playerId == playerId)
            me = {{"rank", entry.rank}, {"nickname", entry.nickname}, {"score", entry.score}};
    return ApiResponse::Json(200, {{"date", date},
                                   {"players", storage_.rankedPlayers(date, now)},
                                   {"me", me},
                                   {"entries", boardJson(around)}});
}

} // namespace server
