// The game against a deployment past one machine: the headless game, named the balancer in front
// of three instances on PostgreSQL and a Redis Cluster, plays the daily game and is ranked on the
// day's board, as every instance answers it.
#include "tests/cluster/LocalCluster.h"
#include "tests/support/DailyGamePlayer.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ScratchFolder.h"

#include <csignal>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

namespace {

using nlohmann::json;
using testsupport::DailyGamePlayer;
using testsupport::GameProcess;
using testsupport::LocalCluster;

json boardFrom(const std::string& url, const std::string& date) {
    httplib::Client http(url);
    auto answer = http.Get("/v1/daily/" + date + "/top");
    return answer && answer->status == 200 ? json::parse(answer->body) : json();
}

TEST(ClusterGame, TheHeadlessGamePlaysTheDailyGameThroughTheBalancerAndEveryInstanceRanksIt) {
    if (!LocalCluster::available())
        GTEST_SKIP()
            << "PostgreSQL 15, Redis or haproxy is not installed (scripts/install-deps installs them "
               "where it can): the game against the cluster is skipped";
    // A game that stopped answers no more commands: the test fails instead of dying on a write.
    std::signal(SIGPIPE, SIG_IGN);
    LocalCluster cluster(3);
    testsupport::ScratchFolder folder;
    GameProcess game(BINGO_GAME_BINARY,
                     DailyGamePlayer::Arguments((folder / "game").string(), cluster.url()));
    DailyGamePlayer player(game);
    player.prepare("Clustered");
    ASSERT_TRUE(player.openDailyGame());
    player.playToTheEnd();
    ASSERT_TRUE(player.shown("gameOverPanel"));
    // Each record of the game went through the balancer to whichever instance it chose.
    ASSERT_TRUE(player.waitFor([&] {
        const json row = game.inspect("BoardSendRow");
        return row.at("board").at("state") != "waiting" && row.at("board").at("state") != "sending";
    }));
    const json row = game.inspect("BoardSendRow");
    EXPECT_EQ(row.at("board").at("state"), "accepted") << row.dump();
    EXPECT_EQ(row.at("board").at("rank"), 1);

    const json record = game.send("records 1").at("records").at(0);
    const std::string date = record.at("date");
    std::vector<std::string> urls{cluster.url()};
    for (int index = 0; index < cluster.instances(); ++index)
        urls.push_back(cluster.instance(index).url());
    for (const std::string& url : urls) {
        const json board = boardFrom(url, date);
        ASSERT_EQ(board.value("entries", json::array()).size(), 1u) << url << ": " << board.dump();
        EXPECT_EQ(board["entries"][0]["nickname"], "Clustered") << url;
        EXPECT_EQ(board["entries"][0]["score"], record.at("total")) << url;
    }
    fmt::print("the game played its daily game through the balancer: scored {}, ranked 1st of {} on every "
               "instance\n",
               record.at("total").dump(), boardFrom(cluster.url(), date).value("players", 0));
}

} // namespace
