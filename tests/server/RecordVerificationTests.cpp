// Every rule bingo-server judges a daily record by, against the real server: a record a steady
// player makes by the rules is ranked, and each record made to break one rule is refused with that
// rule's reason (or ranked and flagged, for the review flags).
#include "rules/GameRecord.h"
#include "server/bench/PlayedRecord.h"
#include "server/storage/StorageTypes.h"
#include "server/verify/RecordVerifier.h"
#include "server/verify/RulesReplay.h"
#include "tests/server/ServerClient.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testsupport::ScratchFolder;
using testsupport::ServerProcess;

// Sends played records to a running server and checks its answer, from the status and reason to
// the rank on the day's board. A player is signed up and given an attempt, PlayedRecord plays the
// attempt's seed, and the record goes by PUT to the attempt's path with the player's token and the
// attempt's id in its body. Broken records start as sound ones and are then edited, so that the
// reason found can be traced to the edit. The flag test at the end asks RecordVerifier directly
// and needs no server.
struct Played {
    std::string token;
    std::int64_t attemptId = 0;
    std::uint64_t seed = 0;
    std::string path;
};

class RecordVerificationTests : public testing::Test {
protected:
    // These three members depend on their order: the server keeps its data in the folder and the
    // client needs the server's address. They are destroyed in reverse, so the folder outlasts the
    // server.
    ScratchFolder folder;
    ServerProcess server{folder / "data", {"--player-rate", "0", "--address-rate", "0"}};
    ServerClient client{server.url()};

    Played newAttempt(const std::string& nickname) {
        Played played;
        played.token = client.signUp(nickname);
        const auto attempt = client.call("POST", "/v1/daily/attempts", "", played.token);
        // The type of the default decides the type read, so a plain 0 would cut a 64-bit seed down
        // to an int. A missing field reads as 0, and the failure then shows in the test's later
        // requests.
        played.attemptId = attempt.body.value("attemptId", std::int64_t{0});
        played.seed = attempt.body.value("seed", std::uint64_t{0});
        played.path = "/v1/daily/attempts/" + std::to_string(played.attemptId) + "/record";
        return played;
    }

    // The attempt's id is no field of GameRecord, so it is added to the JSON. Taking it from a
    // separate argument lets a test send a record under another attempt's id.
    static nlohmann::json recordOf(const GameRecord& record, const Played& played) {
        nlohmann::json json = RecordJson(record);
        json["attemptId"] = played.attemptId;
        return json;
    }
};

// One rule's case: how the record is made from the steady player's, and words its reason holds.
struct BrokenCase {
    const char* rule;
    // Edits in place a record already played on the attempt's own seed.
    std::function<void(GameRecord&)> breakIt;
    // Looked for as a part of the answer's text, so it need not be the whole reason.
    const char* reason;
};

TEST_F(RecordVerificationTests, ARecordByTheRulesIsRankedAndEachBrokenRuleIsRefusedWithItsReason) {
    // The sound record goes first: it shows that PlayedRecord's play is accepted unedited, and it
    // is the one line the board must still have after all the refusals.
    const Played right = newAttempt("Steady");
    const GameRecord played = PlayedRecord{}.play(right.seed);
    ASSERT_FALSE(played.daubs.empty());
    const auto accepted = client.call("PUT", right.path, recordOf(played, right).dump(), right.token);
    ASSERT_EQ(accepted.status, 200) << accepted.text;
    EXPECT_EQ(accepted.body["accepted"], true);
    EXPECT_EQ(accepted.body["score"], played.total());
    EXPECT_EQ(accepted.body["rank"], 1);
    EXPECT_EQ(accepted.body["players"], 1);

    // Moves the given call and all that follows by the same amount on both clocks. Reactions and
    // later gaps stay as they were and the clocks still agree, so only the gap before that call
    // changes: 3.65 s would become 3.85 s with a shift of 0.2. The start is copied first, because
    // the loop moves the very call it was read from.
    const auto shiftFrom = [](GameRecord& record, std::size_t call, double seconds) {
        const double from = record.calls[call].time;
        for (auto& entry : record.calls)
            if (entry.time >= from) {
                entry.time += seconds;
                entry.wallTime += seconds;
            }
        for (auto& entry : record.daubs)
            if (entry.time >= from) {
                entry.time += seconds;
                entry.wallTime += seconds;
            }
        for (auto& entry : record.claims)
            if (entry.time >= from) {
                entry.time += seconds;
                entry.wallTime += seconds;
            }
    };
    const std::vector<BrokenCase> cases{
        {"cards not the seed's", [](GameRecord& r) { std::swap(r.cards[0][0], r.cards[0][1]); },
         "not today's deal"},
        {"calls not the seed's", [](GameRecord& r) { std::swap(r.calls[1].number, r.calls[2].number); },
         "out of today's order"},
        {"a call gap 0.2 s off the schedule", [&](GameRecord& r) { shiftFrom(r, 3, 0.2); }, "ball schedule"},
        {"a daub before its call",
         [](GameRecord& r) {
             // The daub is set half a second before the call of its number on both clocks, so that
             // the clocks do not disagree as well.
             auto& daub = r.daubs[1];
             for (const auto& call : r.calls)
                 if (call.number == daub.number) {
                     daub.time = call.time - 0.5;
                     daub.wallTime = call.wallTime - 0.5;
                 }
         },
         "before it was called"},
        {"a daub of a number not on the card",
         [](GameRecord& r) {
             // Takes the lowest number missing from the card; 25 cells cannot hold all 75, so
             // there is one.
             for (int number = 1; number <= 75; ++number)
                 if (std::find(r.cards[0].begin(), r.cards[0].end(), number) == r.cards[0].end()) {
                     r.daubs[0].number = number;
                     break;
                 }
         },
         "not on the card"},
        {"a pick outside its panel's four",
         [](GameRecord& r) {
             // The four numbers are really on the card and the pick comes 0.7 s after the panel
             // opened, but 99 is none of the four.
             r.panels.push_back({0,
                                 {r.cards[0][0], r.cards[0][1], r.cards[0][2], r.cards[0][3]},
                                 99,
                                 r.calls[2].time + 0.3,
                                 r.calls[2].wallTime + 0.3,
                                 r.calls[2].wallTime + 1});
         },
         "outside its four numbers"},
        {"a free daub never offered",
         [](GameRecord& r) {
             // The use is added without an offer to go with it.
             r.powerups.push_back(
                 {"freeDaub", r.calls[2].time + 0.3, r.calls[2].wallTime + 0.3, std::nullopt});
         },
         "did not give"},
        {"a claim judged otherwise",
         [](GameRecord& r) {
             // A bingo with nothing complete yet: the rules judge it wrong.
             r.claims.insert(
                 r.claims.begin(),
                 ClaimRecord{0, r.calls[0].time + 0.2, {"row 0"}, 500, false, r.calls[0].wallTime + 0.2});
         },
         "claim"},
        {"a total that differs from the replay",
         [](GameRecord& r) {
             // Both figures rise by 1000, so the breakdown still adds up in itself and only a
             // replay of the game shows the difference.
             r.breakdown->total += 1000;
             r.breakdown->daubPoints += 1000;
         },
         "does not follow"},
        {"a reaction under 0.15 s",
         [](GameRecord& r) {
             // The game is played anew with reactions of 0.08 to 0.12 s instead of having its
             // times edited, so that the points and daub times still fit each other and speed is
             // what stands out.
             PlayedRecord bot;
             bot.fastest = 0.08;
             bot.slowest = 0.12;
             r = bot.play(r.seed);
         },
         "faster than anyone reacts"},
        {"wall-clock time 10% longer than play time",
         [](GameRecord& r) {
             // Stretches the distance from the first call, which itself stays put: an entry 100 s
             // after it moves to 110 s. Play times are left alone, so the two clocks drift apart
             // steadily.
             const double start = r.calls.front().wallTime;
             const auto stretch = [start](double& wall) { wall = start + (wall - start) * 1.1; };
             for (auto& entry : r.calls)
                 stretch(entry.wallTime);
             for (auto& entry : r.daubs)
                 stretch(entry.wallTime);
             for (auto& entry : r.claims)
                 stretch(entry.wallTime);
         },
         "clocks disagree"},
    };
    int refused = 0;
    for (const BrokenCase& test : cases) {
        // Each case needs its own player and attempt, since a refused attempt is closed to any
        // other record. The counter also keeps the nicknames apart.
        const Played attempt = newAttempt(fmt::format("Case {}", ++refused));
        GameRecord broken = PlayedRecord{}.play(attempt.seed);
        test.breakIt(broken);
        const auto answer = client.call("PUT", attempt.path, recordOf(broken, attempt).dump(), attempt.token);
        EXPECT_EQ(answer.status, 422) << test.rule << ": " << answer.text;
        // The default of true makes an answer without the field fail here.
        EXPECT_EQ(answer.body.value("accepted", true), false) << test.rule;
        EXPECT_NE(answer.text.find(test.reason), std::string::npos) << test.rule << ": " << answer.text;
    }
    // The refused are not ranked.
    const std::string date = client.call("POST", "/v1/daily/attempts", "", right.token).body["date"];
    // Only the first player's record counts, although each case signed up a player and opened an
    // attempt.
    EXPECT_EQ(client.call("GET", "/v1/daily/" + date + "/top").body["players"], 1);
    const std::string metrics = client.call("GET", "/metrics").text;
    EXPECT_NE(metrics.find("bingo_records_verified_total 1"), std::string::npos);
    // One case alone reacts too fast, so its reason is counted once.
    EXPECT_NE(metrics.find("bingo_records_refused_total{reason=\"reaction\"} 1"), std::string::npos);
}

TEST_F(RecordVerificationTests, TheAttemptsOwnRules) {
    // A record of another attempt (another player's, on the same deal).
    const Played mine = newAttempt("Mine");
    const Played theirs = newAttempt("Theirs");
    // All players of a day get the same deal, so this record would fit either attempt. Only the id
    // in the body, which is not the one in the path, gives it away.
    const GameRecord played = PlayedRecord{}.play(mine.seed);
    const auto other = client.call("PUT", mine.path, recordOf(played, theirs).dump(), mine.token);
    EXPECT_EQ(other.status, 422);
    EXPECT_NE(other.text.find("another attempt"), std::string::npos) << other.text;

    // A game in play is taken as it goes; a record that starts the game again is a second attempt.
    const Played again = newAttempt("Again");
    GameRecord early = PlayedRecord{}.play(again.seed);
    early.finished = false;
    early.breakdown.reset();
    // Up to the call after its second daub: a game in play that another hand would have daubed
    // otherwise.
    ASSERT_GE(early.daubs.size(), 2u);
    // The record is cut in three steps that build on each other. Calls are kept until 4 s after
    // the second daub, a little more than the 3.65 s between calls at a 3 s interval, so that a
    // later call shows the daub was made in time. Daubs after the last call kept are then dropped,
    // which is why the calls are cut first.
    const double secondDaub = early.daubs[1].time;
    early.calls.erase(std::remove_if(early.calls.begin(), early.calls.end(),
                                     [&](const CallRecord& call) { return call.time > secondDaub + 4; }),
                      early.calls.end());
    early.daubs.erase(
        std::remove_if(early.daubs.begin(), early.daubs.end(),
                       [&](const DaubRecord& daub) { return daub.time > early.calls.back().time; }),
        early.daubs.end());
    early.claims.clear();
    const auto progress = client.call("PUT", again.path, recordOf(early, again).dump(), again.token);
    EXPECT_EQ(progress.status, 200) << progress.text;
    EXPECT_EQ(progress.body["finished"], false);
    PlayedRecord otherHand;
    // Another reaction seed daubs the same deal at other times. The finished record then does not
    // continue the daubs already sent, and the server takes it for a new start.
    otherHand.reactionSeed = 99;
    const auto restarted =
        client.call("PUT", again.path, recordOf(otherHand.play(again.seed), again).dump(), again.token);
    EXPECT_EQ(restarted.status, 422);
    EXPECT_NE(restarted.text.find("starts the day's game again"), std::string::npos) << restarted.text;

    // The same record again gets the same answer; another record for a closed attempt gets 409.
    const auto repeated =
        client.call("PUT", again.path, recordOf(otherHand.play(again.seed), again).dump(), again.token);
    EXPECT_EQ(repeated.status, 422);
    // The stored verdict is returned whole, so a client that lost the first answer can send again
    // and learn the same.
    EXPECT_EQ(repeated.body, restarted.body);
    // This record has the right id and deal but is not the one that was judged, so it is turned
    // away as a conflict without a new verdict.
    EXPECT_EQ(client.call("PUT", again.path, recordOf(played, again).dump(), again.token).status, 409);
}

TEST_F(RecordVerificationTests, AcceptedRecordsAreIdempotentAndRankedByScoreThenEarlierFinish) {
    std::vector<Played> players;
    for (const char* nickname : {"First", "Second", "Third"})
        players.push_back(newAttempt(nickname));
    PlayedRecord other;
    // Slower daubs earn less, which gives a second sound record of the same deal with another
    // total.
    other.fastest = 2.0;
    other.slowest = 2.8;
    GameRecord fast = PlayedRecord{}.play(players[0].seed);
    GameRecord lower = other.play(players[0].seed);
    // Equal totals would leave only the finish time to rank by, and the score order would go
    // untested. The swap below makes `fast` the higher one, whichever play scored more.
    ASSERT_NE(fast.total(), lower.total());
    if (fast.total() < lower.total())
        std::swap(fast, lower);
    EXPECT_EQ(
        client.call("PUT", players[0].path, recordOf(lower, players[0]).dump(), players[0].token).status,
        200);
    EXPECT_EQ(client.call("PUT", players[1].path, recordOf(fast, players[1]).dump(), players[1].token).status,
              200);
    const auto third =
        client.call("PUT", players[2].path, recordOf(lower, players[2]).dump(), players[2].token);
    // Third has the same score as First but finished later, so it ranks below both others.
    EXPECT_EQ(third.body["rank"], 3);
    const auto repeated =
        client.call("PUT", players[2].path, recordOf(lower, players[2]).dump(), players[2].token);
    EXPECT_EQ(repeated.status, 200);
    // A repeat is answered with the score already given; a different record for the same attempt
    // gets 409, even one that scores more.
    EXPECT_EQ(repeated.body["score"], third.body["score"]);
    EXPECT_EQ(client.call("PUT", players[2].path, recordOf(fast, players[2]).dump(), players[2].token).status,
              409);

    // Asking for an attempt again is used here only to learn the day's date.
    const std::string date = client.call("POST", "/v1/daily/attempts", "", players[0].token).body["date"];
    const auto top = client.call("GET", "/v1/daily/" + date + "/top?limit=10").body;
    ASSERT_EQ(top["entries"].size(), 3u);
    EXPECT_EQ(top["entries"][0]["nickname"], "Second");
    // Equal scores: the earlier finish first.
    EXPECT_EQ(top["entries"][1]["nickname"], "First");
    EXPECT_EQ(top["entries"][2]["nickname"], "Third");
    const auto around =
        client.call("GET", "/v1/daily/" + date + "/around-me?limit=1", "", players[2].token).body;
    EXPECT_EQ(around["me"]["rank"], 3);
    // The limit counts neighbours on each side. Third is last, so the entries are its own line and
    // the one above.
    EXPECT_EQ(around["entries"].size(), 2u);

    // Deleting a player takes their line off the board.
    EXPECT_EQ(client.call("DELETE", "/v1/players/me", "", players[1].token).status, 204);
    const auto after = client.call("GET", "/v1/daily/" + date + "/top").body;
    // The lines below move up: First now leads.
    EXPECT_EQ(after["players"], 2);
    EXPECT_EQ(after["entries"][0]["nickname"], "First");
}

TEST(RecordExpiryTests, ARecordAfterItsAttemptExpiredIsRefusedAndAnAttemptNeverFinishedCountsAsGivenUp) {
    ScratchFolder folder;
    // An attempt lives 1 s here, so this test runs its own server instead of the shared fixture's.
    ServerProcess server(folder / "data", {"--attempt-lifetime", "1"});
    ServerClient client(server.url());
    const std::string token = client.signUp("Late");
    const auto attempt = client.call("POST", "/v1/daily/attempts", "", token).body;
    EXPECT_EQ(attempt["started"], false);
    const std::string path =
        "/v1/daily/attempts/" + std::to_string(attempt["attemptId"].get<int>()) + "/record";
    GameRecord early = PlayedRecord{}.play(attempt["seed"].get<std::uint64_t>());
    early.finished = false;
    early.breakdown.reset();
    // Three calls are kept, and below only the daubs up to the third, so that the part sent is a
    // sound beginning of the game.
    early.calls.resize(3);
    early.daubs.erase(
        std::remove_if(early.daubs.begin(), early.daubs.end(),
                       [&](const DaubRecord& daub) { return daub.time > early.calls.back().time; }),
        early.daubs.end());
    early.claims.clear();
    nlohmann::json body = RecordJson(early);
    body["attemptId"] = attempt["attemptId"];
    // This state has to be accepted, as it is what the board ranks once the attempt has expired.
    ASSERT_EQ(client.call("PUT", path, body.dump(), token).status, 200);
    // Asked again, the attempt says its game began: a client does not deal it from the start.
    EXPECT_EQ(client.call("POST", "/v1/daily/attempts", "", token).body["started"], true);
    const std::string date = attempt["date"];
    // Not on the board while it may still finish.
    EXPECT_EQ(client.call("GET", "/v1/daily/" + date + "/top").body["players"], 0);
    // 0.2 s longer than the attempt's lifetime, so that it has surely run out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // A complete game by the rules that also continues the part already sent, so lateness is the
    // only ground for refusing it.
    GameRecord finished = PlayedRecord{}.play(attempt["seed"].get<std::uint64_t>());
    nlohmann::json late = RecordJson(finished);
    late["attemptId"] = attempt["attemptId"];
    const auto answer = client.call("PUT", path, late.dump(), token);
    EXPECT_EQ(answer.status, 422);
    EXPECT_NE(answer.text.find("expired"), std::string::npos) << answer.text;
    // Given up at its last accepted state.
    const auto board = client.call("GET", "/v1/daily/" + date + "/top").body;
    // The attempt joins the board without another record, by expiring alone; before that it
    // counted as 0 players.
    EXPECT_EQ(board["players"], 1);
}

// The review flags, on the verifier itself. `daubs` keeps the record only up to that many daubs,
// as an attempt sent part-way through; 0 keeps all of it.
TEST(RecordFlagTests, QuickAndEvenReactionsAreFlaggedForReviewButRanked) {
    const server::RulesReplay replay;
    const server::RecordVerifier verifier(replay);
    struct Case {
        const char* what;
        double fastest, slowest;
        Gametype mode;
        std::size_t daubs;
        // The exact list expected, in the verifier's order; empty means that no flag may be
        // raised.
        std::vector<std::string> flags;
    };
    // The pairs of cases close in on the limits. Reactions of 0.16 s are just above the 0.15 s
    // that would be refused, so they are flagged and still accepted. A spread of 0.3 s counts as
    // even and one of 1 s does not. With the same spread of 0.02 s, 8 daubs are enough to judge
    // and 7 are not.
    const std::vector<Case> cases{
        {"a person", 0.5, 1.5, Gametype::SingleCardHard, 0, {}},
        {"a person on two cards", 0.5, 1.5, Gametype::DualCardHard, 0, {}},
        {"quick, and so even too",
         0.16,
         0.24,
         Gametype::SingleCardHard,
         0,
         {"quick-reactions", "even-reactions"}},
        // The bot of the study: 0.70-1.00 s after every call, on the daily game's one card.
        {"a steady bot", 0.70, 1.00, Gametype::SingleCardHard, 0, {"even-reactions"}},
        {"even on two cards", 0.70, 0.72, Gametype::DualCardEasy, 0, {"even-reactions"}},
        {"even over 8 daubs", 0.70, 0.72, Gametype::DualCardEasy, 8, {"even-reactions"}},
        {"even over 7 daubs: too few to judge", 0.70, 0.72, Gametype::DualCardEasy, 7, {}},
    };
    for (const Case& test : cases) {
        PlayedRecord player;
        player.fastest = test.fastest;
        player.slowest = test.slowest;
        // The seed and mode must be those of the attempt filled in below, or the record would be
        // refused for its deal.
        GameRecord record = player.play(4242, test.mode);
        if (test.daubs > 0) {
            // Cut half-way between the last daub kept and the first left out.
            std::vector<double> times;
            for (const DaubRecord& daub : record.daubs)
                times.push_back(daub.time);
            // The index below counts daubs by time, and the record's own order is not relied on
            // for that.
            std::sort(times.begin(), times.end());
            // There must be a daub to leave out, or times[test.daubs] would lie past the end. The
            // next check rules out two daubs at the same moment, which no cut could part.
            ASSERT_GT(times.size(), test.daubs) << test.what;
            ASSERT_LT(times[test.daubs - 1], times[test.daubs]) << test.what;
            // For daubs at 30 s and 32 s the cut is at 31 s. Calls, daubs and claims are all cut
            // there, so the record stays one consistent moment of the game.
            const double cut = (times[test.daubs - 1] + times[test.daubs]) / 2;
            std::erase_if(record.calls, [&](const CallRecord& call) { return call.time >= cut; });
            std::erase_if(record.daubs, [&](const DaubRecord& daub) { return daub.time >= cut; });
            std::erase_if(record.claims, [&](const ClaimRecord& claim) { return claim.time >= cut; });
            // A record cut short has no final score, so it is marked as still in play and its
            // breakdown removed.
            record.finished = false;
            record.breakdown.reset();
            ASSERT_EQ(record.daubs.size(), test.daubs) << test.what;
        }
        server::Attempt attempt;
        attempt.id = 1;
        attempt.seed = 4242;
        attempt.mode = GametypeName(test.mode);
        // The latest time there is, so that expiry plays no part in the verdict.
        attempt.expiresAtMs = std::numeric_limits<std::int64_t>::max();
        const auto judgement = verifier.judge(RecordJson(record), attempt, 0, std::nullopt);
        // Acceptance is expected in each case, flagged or not: a flag asks for a look and does not
        // refuse.
        EXPECT_TRUE(judgement.verdict.accepted)
            << test.what << ": " << fmt::format("{}", fmt::join(judgement.verdict.reasons, "; "));
        EXPECT_EQ(judgement.verdict.flags, test.flags) << test.what;
    }
}

} // namespace
