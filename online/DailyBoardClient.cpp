#include "online/DailyBoardClient.h"

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/store/SettingsStore.h"

#include <fmt/format.h>

namespace {

constexpr std::string_view nicknameKey = "Nickname";
constexpr std::string_view tokenKey = "BoardToken";
constexpr std::string_view attemptKey = "BoardAttempt";
constexpr std::string_view queueKey = "BoardQueue";
// The nickname the server has: the one chosen, once the server took it.
constexpr std::string_view sentNicknameKey = "BoardNicknameSent";

engine::SettingsStore& settings() {
    return engine::SettingsStore::instance();
}

nlohmann::json storedJson(std::string_view key, nlohmann::json fallback) {
    nlohmann::json value = nlohmann::json::parse(settings().getString(key), nullptr, false);
    return value.is_discarded() ? fallback : value;
}

std::vector<DailyBoardClient::Line> linesOf(const nlohmann::json& entries) {
    std::vector<DailyBoardClient::Line> lines;
    if (entries.is_array())
        for (const nlohmann::json& entry : entries)
            lines.push_back({entry.value("rank", 0), entry.value("nickname", ""), entry.value("score", 0)});
    return lines;
}

} // namespace

DailyBoardClient& DailyBoardClient::instance() {
    static DailyBoardClient client;
    return client;
}

void DailyBoardClient::configure(std::string serverUrl) {
    while (!serverUrl.empty() && serverUrl.back() == '/')
        serverUrl.pop_back();
    server_ = std::move(serverUrl);
    outcome_ = {};
}

void DailyBoardClient::call(const std::string& method, const std::string& path, std::string body,
                            bool withToken, Answer done) {
    engine::HttpOptions options;
    options.method = method;
    options.connectTimeout = std::chrono::milliseconds(3000);
    options.totalTimeout = std::chrono::milliseconds(8000);
    options.maxResponseBytes = 256 * 1024;
    if (withToken)
        options.headers.emplace_back("Authorization", "Bearer " + settings().getString(tokenKey));
    auto completion = [done = std::move(done), path](engine::HttpResponse response) {
        if (response.status == 0)
            engine::Log::warning(fmt::format("daily board: {}: {}", path, response.error));
        const nlohmann::json parsed = nlohmann::json::parse(response.body, nullptr, false);
        done(response.status, parsed.is_discarded() ? nlohmann::json::object() : parsed);
    };
    const std::string url = server_ + path;
    if (method == "GET" || method == "DELETE")
        engine::HttpClient::instance().get(url, std::move(options), std::move(completion));
    else
        engine::HttpClient::instance().postJson(url, std::move(body), std::move(options),
                                                std::move(completion));
}

void DailyBoardClient::withPlayer(std::function<void(bool)> done) {
    if (!settings().getString(tokenKey).empty()) {
        done(true);
        return;
    }
    // Signed up with no nickname: the player chooses one before anything of theirs is ranked.
    call("POST", "/v1/players", "{}", false,
         [done = std::move(done)](long status, const nlohmann::json& body) {
             if (status != 201 || !body.contains("token")) {
                 done(false);
                 return;
             }
             settings().setString(tokenKey, body.at("token").get<std::string>());
             settings().flush();
             done(true);
         });
}

void DailyBoardClient::requestAttempt(std::function<void(std::optional<Attempt>)> done) {
    if (!named()) {
        done(std::nullopt);
        return;
    }
    withPlayer([this, done = std::move(done)](bool signedUp) mutable {
        if (!signedUp) {
            done(std::nullopt);
            return;
        }
        call("POST", "/v1/daily/attempts", "", true, [this, done](long status, const nlohmann::json& body) {
            if (status == 401) // a player the server no longer knows: sign up again next time
                settings().deleteKey(tokenKey);
            if (status != 200 && status != 201) {
                done(std::nullopt);
                return;
            }
            flush(); // the server answers: whatever waited goes now
            done(Attempt{body.value("attemptId", std::int64_t{0}), body.value("date", ""),
                         body.value("seed", std::uint64_t{0}), body.value("state", "open") == "open"});
        });
    });
}

void DailyBoardClient::playing(const Attempt& attempt) {
    settings().setString(
        attemptKey,
        nlohmann::json{{"attemptId", attempt.id}, {"date", attempt.date}, {"seed", attempt.seed}}.dump());
    settings().flush();
}

std::optional<DailyBoardClient::Attempt> DailyBoardClient::attemptInPlay() const {
    const nlohmann::json stored = storedJson(attemptKey, nullptr);
    if (!stored.is_object())
        return std::nullopt;
    return Attempt{stored.value("attemptId", std::int64_t{0}), stored.value("date", ""),
                   stored.value("seed", std::uint64_t{0}), true};
}

bool DailyBoardClient::gameFinished(nlohmann::json record) {
    const std::optional<Attempt> attempt = attemptInPlay();
    if (!named() || !attempt || record.value("seed", std::uint64_t{0}) != attempt->seed)
        return false;
    settings().deleteKey(attemptKey);
    record["attemptId"] = attempt->id;
    nlohmann::json queue = storedJson(queueKey, nlohmann::json::array());
    queue.push_back({{"attemptId", attempt->id}, {"record", std::move(record)}});
    settings().setString(queueKey, queue.dump());
    settings().flush();
    setOutcome({nickname().empty() ? Sending::NeedsNickname : Sending::Waiting, 0, std::nullopt, 0, {}});
    flush();
    return true;
}

std::string DailyBoardClient::nickname() const {
    return settings().getString(nicknameKey);
}

void DailyBoardClient::chooseNickname(const std::string& nickname) {
    settings().setString(nicknameKey, nickname);
    settings().flush();
    if (outcome_.state == Sending::NeedsNickname)
        setOutcome({Sending::Waiting, 0, std::nullopt, 0, {}});
    flush();
}

void DailyBoardClient::flush() {
    if (!named() || sending_ || nickname().empty())
        return;
    if (storedJson(queueKey, nlohmann::json::array()).empty())
        return;
    sending_ = true;
    if (settings().getString(sentNicknameKey) == nickname()) {
        sendNext();
        return;
    }
    withPlayer([this](bool signedUp) {
        if (!signedUp) {
            sending_ = false;
            return;
        }
        const std::string name = nickname();
        call("PUT", "/v1/players/me", nlohmann::json{{"nickname", name}}.dump(), true,
             [this, name](long status, const nlohmann::json&) {
                 if (status != 200) {
                     sending_ = false;
                     return;
                 }
                 settings().setString(sentNicknameKey, name);
                 sendNext();
             });
    });
}

void DailyBoardClient::sendNext() {
    nlohmann::json queue = storedJson(queueKey, nlohmann::json::array());
    if (queue.empty()) {
        sending_ = false;
        return;
    }
    const nlohmann::json& first = queue.front();
    const std::string path =
        fmt::format("/v1/daily/attempts/{}/record", first.value("attemptId", std::int64_t{0}));
    call("PUT", path, first.at("record").dump(), true, [this](long status, const nlohmann::json& body) {
        if (status == 0 || status == 429 || status >= 500) {
            // Not answered: it waits for the next time the server answers.
            sending_ = false;
            return;
        }
        nlohmann::json rest = storedJson(queueKey, nlohmann::json::array());
        if (!rest.empty())
            rest.erase(rest.begin());
        settings().setString(queueKey, rest.dump());
        settings().flush();
        if (status == 200) {
            setOutcome({Sending::Accepted,
                        body.value("score", 0),
                        body.contains("rank") && body.at("rank").is_number()
                            ? std::optional<int>(body.at("rank").get<int>())
                            : std::nullopt,
                        body.value("players", 0),
                        {}});
        } else {
            std::vector<std::string> reasons;
            if (body.contains("reasons") && body.at("reasons").is_array())
                reasons = body.at("reasons").get<std::vector<std::string>>();
            else
                reasons.push_back(body.value("error", fmt::format("HTTP {}", status)));
            setOutcome({Sending::Refused, 0, std::nullopt, 0, std::move(reasons)});
        }
        sendNext();
    });
}

void DailyBoardClient::setOutcome(Outcome outcome) {
    outcome_ = std::move(outcome);
    if (outcomeChanged)
        outcomeChanged();
}

void DailyBoardClient::loadBoard(const std::string& date, std::function<void(std::optional<Board>)> done) {
    if (!named()) {
        done(std::nullopt);
        return;
    }
    call("GET", fmt::format("/v1/daily/{}/top?limit=10", date), "", false,
         [this, date, done = std::move(done)](long status, const nlohmann::json& body) mutable {
             if (status != 200) {
                 done(std::nullopt);
                 return;
             }
             Board board{date,
                         body.value("players", 0),
                         linesOf(body.value("entries", nlohmann::json::array())),
                         std::nullopt,
                         {}};
             if (settings().getString(tokenKey).empty()) {
                 done(std::move(board));
                 return;
             }
             call("GET", fmt::format("/v1/daily/{}/around-me?limit=2", date), "", true,
                  [board = std::move(board), done](long aroundStatus, const nlohmann::json& around) mutable {
                      if (aroundStatus == 200) {
                          board.around = linesOf(around.value("entries", nlohmann::json::array()));
                          if (around.contains("me") && around.at("me").is_object())
                              board.me = linesOf(nlohmann::json::array({around.at("me")})).front();
                      }
                      done(std::move(board));
                  });
         });
}

void DailyBoardClient::deletePlayer(std::function<void(bool deleted)> done) {
    if (!named() || settings().getString(tokenKey).empty()) {
        done(true); // nothing of this device's is on a server
        return;
    }
    call("DELETE", "/v1/players/me", "", true, [done = std::move(done)](long status, const nlohmann::json&) {
        // 401: the server no longer knows the player, which is what was asked.
        done(status == 204 || status == 401);
    });
}

nlohmann::json DailyBoardClient::describe() const {
    constexpr const char* states[] = {"nothing", "needs-nickname", "waiting", "accepted", "refused"};
    const std::optional<Attempt> attempt = attemptInPlay();
    return {{"server", server_},
            {"nickname", nickname()},
            {"signedUp", !settings().getString(tokenKey).empty()},
            {"attemptInPlay", attempt ? nlohmann::json(attempt->id) : nlohmann::json(nullptr)},
            {"queued", storedJson(queueKey, nlohmann::json::array()).size()},
            {"state", states[static_cast<int>(outcome_.state)]},
            {"score", outcome_.score},
            {"rank", outcome_.rank ? nlohmann::json(*outcome_.rank) : nlohmann::json(nullptr)},
            {"players", outcome_.players},
            {"reasons", outcome_.reasons}};
}
