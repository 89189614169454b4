#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// The daily game's server as the game sees it: the day's attempt, sending a finished game's record
// to the day's board (queued while the server cannot be reached), and reading the boards. Nothing
// is sent unless a deployment names a server, and no record before the player chose a nickname.
// Calls return at once; their completions run on the main thread. Kept in the settings store:
// "Nickname", the player's token ("BoardToken"), the attempt in play ("BoardAttempt"), the last
// attempt begun ("BoardAttemptBegun") and the records waiting to be sent ("BoardQueue"). The record
// of the attempt in play is sent as the game goes, so that a game killed midway stands on the board
// at its last sent state and cannot be dealt again.
class DailyBoardClient {
public:
    struct Attempt {
        std::int64_t id = 0;
        std::string date;
        std::uint64_t seed = 0;
        // false once its game began (on this device or with a record on the server): playing
        // again is practice
        bool open = true;
    };
    struct Line {
        int rank = 0;
        std::string nickname;
        int score = 0;
    };
    struct Board {
        std::string date;
        int players = 0;
        std::vector<Line> top;
        std::optional<Line> me;
        std::vector<Line> around;
    };
    // What became of the latest finished record of a server attempt.
    enum class Sending { Nothing, NeedsNickname, Waiting, Accepted, Refused };
    struct Outcome {
        Sending state = Sending::Nothing;
        int score = 0;
        std::optional<int> rank;
        int players = 0;
        std::vector<std::string> reasons;
    };

    static DailyBoardClient& instance();

    // "http://host:port" of the server; empty: none (the daily game is the local one).
    void configure(std::string serverUrl);
    bool named() const { return !server_.empty(); }
    const std::string& serverUrl() const { return server_; }

    // The day's attempt, signing this device up first when it has no player; none when the
    // server cannot be reached.
    void requestAttempt(std::function<void(std::optional<Attempt>)> done);
    // The game now plays `attempt`.
    void playing(const Attempt& attempt);
    std::optional<Attempt> attemptInPlay() const;

    // The record so far of a game in play: when it is the attempt in play, it takes the place of
    // that attempt's record in the queue and is sent when the server is free. True when it was.
    bool gameProgressed(nlohmann::json record);
    // A game ended: when it is the attempt in play (same seed and date), its record is queued for
    // the board and sent at once if the player has a nickname. True when it was that attempt.
    bool gameFinished(nlohmann::json record);
    // The player's choice of nickname, kept and given to the server; then the queue is sent.
    void chooseNickname(const std::string& nickname);
    std::string nickname() const;
    // Sends what waits in the queue, oldest first, one at a time.
    void flush();
    const Outcome& outcome() const { return outcome_; }
    // Run on the main thread each time the outcome changes (the screen showing it sets it).
    std::function<void()> outcomeChanged;

    // The board of `date`: its top 10 and, for a player of this device, their line with the two
    // above and below it.
    void loadBoard(const std::string& date, std::function<void(std::optional<Board>)> done);
    // Deletes this device's player on the server; false when that could not be done.
    void deletePlayer(std::function<void(bool deleted)> done);

    nlohmann::json describe() const;

private:
    using Answer = std::function<void(long status, const nlohmann::json& body)>;
    // Status 0: no answer (no connection, a time-out).
    void call(const std::string& method, const std::string& path, std::string body, bool withToken,
              Answer done);
    void withPlayer(std::function<void(bool)> done);
    void queueRecord(std::int64_t attemptId, nlohmann::json record);
    void sendNext();
    void setOutcome(Outcome outcome);

    std::string server_;
    Outcome outcome_;
    bool sending_ = false;
    // The attempt whose game in play the server refused; 0: none.
    std::int64_t refusedAttempt_ = 0;
};
