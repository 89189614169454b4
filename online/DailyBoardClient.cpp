/*
 * Talks to the daily board's server over HTTP and keeps its state as JSON text in the settings
 * store, so that an attempt and its unsent records outlast the process. A game is marked as begun
 * by playing, its records enter the queue through gameProgressed and gameFinished, and flush
 * starts a chain of requests that empties the queue one entry at a time. The flag sending_ keeps
 * that chain single, and the queue is read afresh at each step, so records added meanwhile are
 * picked up. Results reach the screen through setOutcome.
 */
#include "online/DailyBoardClient.h"

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <fmt/format.h>

namespace {

constexpr std::string_view nicknameKey = "Nickname";
constexpr std::string_view tokenKey = "BoardToken";
constexpr std::string_view attemptKey = "BoardAttempt";
constexpr std::string_view queueKey = "BoardQueue";
// The server attempt whose game began on this device: it is never dealt again, even when the game
// was killed before its record was in.
constexpr std::string_view begunKey = "BoardAttemptBegun";
// The nickname the server has: the one chosen, once the server took it.
constexpr std::string_view sentNicknameKey = "BoardNicknameSent";

engine::SettingsStore& settings() {
    return engine::SettingsStore::instance();
}

// Parses without exceptions: text that is not JSON yields the fallback, so callers need no
// separate check for a key that was never written.
nlohmann::json storedJson(std::string_view key, nlohmann::json fallback) {
    nlohmann::json value = nlohmann::json::parse(settings().getString(key), nullptr, false);
    return value.is_discarded() ? fallback : value;
}

// Missing fields become 0 or an empty name, and anything but an array gives no lines.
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

// Paths are appended with their own leading slash, so trailing ones are cut here. An empty address
// stays empty, which makes named() false and turns the sending off. The outcome is reset without
// running outcomeChanged.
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
    // A body that is not JSON is handed on as an empty object, so the answers can read fields with
    // defaults whatever the server or a proxy returned. The path is captured for the log line
    // only.
    auto completion = [done = std::move(done), path](engine::HttpResponse response) {
        if (response.status == 0)
            engine::Log::warning(fmt::format("daily board: {}: {}", path, response.error));
        const nlohmann::json parsed = nlohmann::json::parse(response.body, nullptr, false);
        done(response.status, parsed.is_discarded() ? nlohmann::json::object() : parsed);
    };
    const std::string url = server_ + path;
    // The verb travels in options.method: DELETE shares the call without a body, PUT the one with
    // a body.
    if (method == "GET" || method == "DELETE")
        engine::HttpClient::instance().get(url, std::move(options), std::move(completion));
    else
        engine::HttpClient::instance().postJson(url, std::move(body), std::move(options),
                                                std::move(completion));
}

// Makes sure there is a token before a request that needs one. With a token stored, done runs at
// once, inside this call; otherwise it runs after the server's answer, and gets false unless that
// was a 201 with a token.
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

// Three steps: a player, the server's attempt, then a comparison with what this device remembers.
// Each failure ends in done with no attempt, so the caller gets exactly one answer on every path.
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
            const std::int64_t id = body.value("attemptId", std::int64_t{0});
            // Begun here or elsewhere (the server holds a record of it): the attempt is not
            // played from the start again.
            const bool begun =
                body.value("started", false) ||
                storedJson(begunKey, nlohmann::json::object()).value("attemptId", std::int64_t{0}) == id;
            // Asked from the menu: a begun game of it that is not on screen was given up.
            if (const std::optional<Attempt> inPlay = attemptInPlay(); begun && inPlay && inPlay->id == id)
                settings().deleteKey(attemptKey);
            // Runs after the stale attempt in play was dropped, so done already sees attemptInPlay
            // without it. The attempt is open only if the server says so and its game has not
            // begun: state "open" with "started" true gives open = false. A missing state counts
            // as open.
            done(Attempt{id, body.value("date", ""), body.value("seed", std::uint64_t{0}),
                         body.value("state", "open") == "open" && !begun});
        });
    });
}

// Stores the same text under two keys with different lives: the attempt in play is removed when
// its game ends, while the begun one stays, so that requestAttempt recognises the attempt later.
// Flushed at once, because the game may be killed at any moment after this.
void DailyBoardClient::playing(const Attempt& attempt) {
    const std::string stored =
        nlohmann::json{{"attemptId", attempt.id}, {"date", attempt.date}, {"seed", attempt.seed}}.dump();
    settings().setString(attemptKey, stored);
    settings().setString(begunKey, stored);
    settings().flush();
}

// The null fallback is not an object, so a missing or unreadable entry means no attempt. The
// result is always marked open, whatever the server said; callers here use its id and seed.
std::optional<DailyBoardClient::Attempt> DailyBoardClient::attemptInPlay() const {
    const nlohmann::json stored = storedJson(attemptKey, nullptr);
    if (!stored.is_object())
        return std::nullopt;
    return Attempt{stored.value("attemptId", std::int64_t{0}), stored.value("date", ""),
                   stored.value("seed", std::uint64_t{0}), true};
}

void DailyBoardClient::queueRecord(std::int64_t attemptId, nlohmann::json record) {
    // Each record of an attempt carries on from the one before: only the newest needs to go.
    record["attemptId"] = attemptId;
    // Keeps at most one entry for each attempt. A newer record replaces the old one in place and
    // so keeps its turn: with attempts 7 and 8 waiting, a new record of 7 still goes before 8.
    nlohmann::json queue = storedJson(queueKey, nlohmann::json::array());
    const auto same = std::find_if(queue.begin(), queue.end(), [&](const nlohmann::json& entry) {
        return entry.value("attemptId", std::int64_t{0}) == attemptId;
    });
    nlohmann::json entry{{"attemptId", attemptId}, {"record", std::move(record)}};
    if (same != queue.end())
        *same = std::move(entry);
    else
        queue.push_back(std::move(entry));
    settings().setString(queueKey, queue.dump());
}

// True means the record was queued, not that the server took it. Finished records are turned away
// because gameFinished must handle them: it also closes the attempt in play. After a refusal
// nothing more of that attempt is queued.
bool DailyBoardClient::gameProgressed(nlohmann::json record) {
    const std::optional<Attempt> attempt = attemptInPlay();
    if (!named() || !attempt || record.value("seed", std::uint64_t{0}) != attempt->seed ||
        record.value("finished", false) || refusedAttempt_ == attempt->id)
        return false;
    queueRecord(attempt->id, std::move(record));
    flush();
    return true;
}

bool DailyBoardClient::gameFinished(nlohmann::json record) {
    const std::optional<Attempt> attempt = attemptInPlay();
    if (!named() || !attempt || record.value("seed", std::uint64_t{0}) != attempt->seed)
        return false;
    // From here attemptInPlay is empty, so offering the same record a second time returns false
    // and does not queue it again.
    settings().deleteKey(attemptKey);
    if (refusedAttempt_ == attempt->id) {
        // The server refused the game while it was played: the attempt is over there, and the row
        // says why.
        settings().flush();
        return true;
    }
    queueRecord(attempt->id, std::move(record));
    settings().flush();
    // Set before flush, so that the server's answer replaces this state and not the other way
    // round. Without a nickname flush returns at once and the record stays queued until
    // chooseNickname.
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
    // Only a record held back for want of a name changes its state; an earlier accepted or refused
    // outcome stays as it is.
    if (outcome_.state == Sending::NeedsNickname)
        setOutcome({Sending::Waiting, 0, std::nullopt, 0, {}});
    flush();
}

// Safe to call at any time: it does nothing while a chain of requests is running, since sendNext
// rereads the queue and finds new entries by itself.
void DailyBoardClient::flush() {
    if (!named() || sending_ || nickname().empty())
        return;
    if (storedJson(queueKey, nlohmann::json::array()).empty())
        return;
    // Every path that ends the chain must clear this flag again, or nothing more is sent until the
    // program restarts.
    sending_ = true;
    // The server must have the current nickname before a record goes. When it was already taken,
    // the queue is sent straight away; a changed name is sent first.
    if (settings().getString(sentNicknameKey) == nickname()) {
        sendNext();
        return;
    }
    withPlayer([this](bool signedUp) {
        if (!signedUp) {
            sending_ = false;
            return;
        }
        // Copied so that the name stored as sent is the one in this request. If the player picks
        // another meanwhile, the two differ and the next flush sends the new one.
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

// Sends the front entry and calls itself from the answer until the queue is empty. An entry leaves
// the queue only after an answer, so one cut off midway is sent again later.
void DailyBoardClient::sendNext() {
    const nlohmann::json queue = storedJson(queueKey, nlohmann::json::array());
    if (queue.empty()) {
        sending_ = false;
        return;
    }
    const nlohmann::json sent = queue.front();
    const std::int64_t attemptId = sent.value("attemptId", std::int64_t{0});
    const std::string path = fmt::format("/v1/daily/attempts/{}/record", attemptId);
    call("PUT", path, sent.at("record").dump(), true,
         [this, sent, attemptId](long status, const nlohmann::json& body) {
             // No answer, too many requests and server errors are temporary: the entry stays and
             // the chain stops, with no retry here. Any other status settles this record.
             if (status == 0 || status == 429 || status >= 500) {
                 // Not answered: it waits for the next time the server answers.
                 sending_ = false;
                 return;
             }
             // A newer record of the same game may have taken its place meanwhile: that one still goes.
             nlohmann::json rest = storedJson(queueKey, nlohmann::json::array());
             // Compares the whole entry, not just the id. If record A2 replaced A1 while A1 was on
             // its way, the front no longer equals what was sent, so A2 stays and goes next.
             if (!rest.empty() && rest.front() == sent)
                 rest.erase(rest.begin());
             settings().setString(queueKey, rest.dump());
             settings().flush();
             // An accepted record of a game still in play changes no outcome; only a finished one
             // shows a score and rank. A refusal is shown in both cases.
             const bool finished = sent.at("record").value("finished", false);
             if (status == 200 && finished) {
                 setOutcome({Sending::Accepted,
                             body.value("score", 0),
                             body.contains("rank") && body.at("rank").is_number()
                                 ? std::optional<int>(body.at("rank").get<int>())
                                 : std::nullopt,
                             body.value("players", 0),
                             {}});
             } else if (status != 200) {
                 // Takes the server's list of reasons, else its "error" text, else the bare
                 // status, such as "HTTP 404", so a refusal has something to show.
                 std::vector<std::string> reasons;
                 if (body.contains("reasons") && body.at("reasons").is_array())
                     reasons = body.at("reasons").get<std::vector<std::string>>();
                 else
                     reasons.push_back(body.value("error", fmt::format("HTTP {}", status)));
                 if (!finished) {
                     // A refused game in play closes the attempt on the server: its end is not sent.
                     refusedAttempt_ = attemptId;
                     // Read again, since a newer record of this attempt may have survived the
                     // removal above; it must go too, or the next step would send it.
                     nlohmann::json unsent = storedJson(queueKey, nlohmann::json::array());
                     unsent.erase(std::remove_if(unsent.begin(), unsent.end(),
                                                 [&](const nlohmann::json& entry) {
                                                     return entry.value("attemptId", std::int64_t{0}) ==
                                                            attemptId;
                                                 }),
                                  unsent.end());
                     settings().setString(queueKey, unsent.dump());
                 }
                 setOutcome({Sending::Refused, 0, std::nullopt, 0, std::move(reasons)});
             }
             // Comes last, once the queue and outcome are settled, because it may start the next
             // request or clear sending_.
             sendNext();
         });
}

void DailyBoardClient::setOutcome(Outcome outcome) {
    outcome_ = std::move(outcome);
    if (outcomeChanged)
        outcomeChanged();
}

// Makes up to two requests in turn: the top lines, which need no token, then the player's
// surroundings. Only a failure of the first loses the board.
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
             // With no player on this device there is nobody to look around, so the board goes out
             // with the top lines alone.
             if (settings().getString(tokenKey).empty()) {
                 done(std::move(board));
                 return;
             }
             // If this request fails, the board is still handed over, with no own line and nothing
             // around it.
             call("GET", fmt::format("/v1/daily/{}/around-me?limit=2", date), "", true,
                  [board = std::move(board), done](long aroundStatus, const nlohmann::json& around) mutable {
                      if (aroundStatus == 200) {
                          // The player's own entry is a single object; wrapped in an array of one
                          // it goes through the same reader, which then returns exactly one line.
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
    // Without an answer the status is 0, so done gets false.
    call("DELETE", "/v1/players/me", "", true, [done = std::move(done)](long status, const nlohmann::json&) {
        // 401: the server no longer knows the player, which is what was asked.
        done(status == 204 || status == 401);
    });
}

nlohmann::json DailyBoardClient::describe() const {
    // Indexed by the value of Sending, so the names must keep the order of that enum, and a new
    // state needs a name here.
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
