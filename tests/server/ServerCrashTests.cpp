// A bingo-server killed with SIGKILL while records are being submitted keeps every record it
// answered: an answer is sent only after its transaction committed.
#include "rules/GameRecord.h"
#include "server/bench/PlayedRecord.h"
#include "tests/server/ServerClient.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <thread>

namespace {

using testsupport::ScratchFolder;
using testsupport::ServerProcess;

// The test plays 80 games in advance, submits them from four threads, kills the server part way
// and starts a second one on the same data folder. Each score that was answered must then be on
// the board.
TEST(ServerCrashTests, AKillBetweenAnAcceptedRecordAndItsAnswerLosesNothingThatWasAnswered) {
    ScratchFolder folder;
    const std::vector<std::string> options{"--player-rate", "0", "--address-rate", "0"};
    auto server = std::make_unique<ServerProcess>(folder / "data", options);
    constexpr int players = 80;
    struct Entry {
        std::string nickname, token, path, body;
    };
    // Filled before the first sender starts and only read after that, so the threads share it
    // without a lock.
    std::vector<Entry> entries;
    std::string date;
    {
        ServerClient client(server->url());
        for (int i = 0; i < players; ++i) {
            Entry entry;
            entry.nickname = "Player " + std::to_string(i);
            entry.token = client.signUp(entry.nickname);
            const auto attempt = client.call("POST", "/v1/daily/attempts", "", entry.token).body;
            date = attempt["date"];
            entry.path = "/v1/daily/attempts/" + std::to_string(attempt["attemptId"].get<int>()) + "/record";
            PlayedRecord player;
            player.reactionSeed = static_cast<std::uint64_t>(i + 1);
            nlohmann::json record = RecordJson(player.play(attempt["seed"].get<std::uint64_t>()));
            // The played record is built from the seed alone, so the attempt it belongs to is
            // added here and matches the one in the path.
            record["attemptId"] = attempt["attemptId"];
            entry.body = record.dump();
            entries.push_back(std::move(entry));
        }
    }

    std::mutex mutex;
    std::map<std::string, int> answered;
    std::atomic<int> next{0};
    std::vector<std::thread> senders;
    // Copied so that the senders do not touch the server object while this thread kills it.
    const std::string url = server->url();
    for (int thread = 0; thread < 4; ++thread)
        senders.emplace_back([&] {
            ServerClient client(url);
            // Each increment hands an index to one thread only, so no record is sent twice by this
            // test.
            for (int i = next++; i < players; i = next++) {
                const auto answer = client.call("PUT", entries[i].path, entries[i].body, entries[i].token);
                // Any other outcome is left out: nothing is claimed about a record whose answer
                // did not arrive.
                if (answer.status == 200) {
                    std::lock_guard lock(mutex);
                    answered[entries[i].nickname] = answer.body["score"];
                }
            }
        });
    // Kill it once some answers came, while others are on their way.
    for (int waited = 0; waited < 2000; ++waited) {
        {
            std::lock_guard lock(mutex);
            if (answered.size() >= 20)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The senders are still running here and are joined afterwards, so the kill can land between a
    // commit and its answer.
    server->killHard();
    for (std::thread& sender : senders)
        sender.join();
    // Also fails the test when the wait above ran out before 20 answers came.
    ASSERT_GE(answered.size(), 20u);

    server = std::make_unique<ServerProcess>(folder / "data", options);
    ServerClient client(server->url());
    const auto board = client.call("GET", "/v1/daily/" + date + "/top?limit=100").body;
    std::map<std::string, int> kept;
    for (const auto& line : board["entries"])
        kept[line["nickname"]] = line["score"];
    // Checked in one direction only: the board may also hold records that were committed but whose
    // answer was lost. The limit of 100 leaves room for all 80 players.
    for (const auto& [nickname, score] : answered) {
        ASSERT_TRUE(kept.contains(nickname)) << nickname << " was answered but is not on the board";
        EXPECT_EQ(kept[nickname], score) << nickname;
    }
}

} // namespace
