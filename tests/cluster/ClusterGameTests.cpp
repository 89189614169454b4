// The game against a deployment past one machine: the headless game, named the balancer in front
// of three instances on PostgreSQL and a Redis Cluster, plays the daily game and is ranked on the
// day's board, as every instance answers it; and the same against the local deployment that
// scripts/serve-cluster starts for a person to try, which stops everything on Ctrl-C.
#include "tests/cluster/LocalCluster.h"
#include "tests/support/DailyGamePlayer.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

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

// The game, named `url`, plays its daily game to the end as `nickname`; its record, once the
// server accepted it and ranked it first (a null when it did not).
json playDailyGame(const std::filesystem::path& dataDir, const std::string& url,
                   const std::string& nickname) {
    GameProcess game(BINGO_GAME_BINARY, DailyGamePlayer::Arguments(dataDir.string(), url));
    DailyGamePlayer player(game);
    player.prepare(nickname);
    EXPECT_TRUE(player.openDailyGame());
    player.playToTheEnd();
    EXPECT_TRUE(player.shown("gameOverPanel"));
    // Each record of the game went through the balancer to whichever instance it chose.
    EXPECT_TRUE(player.waitFor([&] {
        const json state = game.inspect("BoardSendRow").at("board").at("state");
        return state != "waiting" && state != "sending";
    }));
    const json row = game.inspect("BoardSendRow");
    EXPECT_EQ(row.at("board").at("state"), "accepted") << row.dump();
    EXPECT_EQ(row.at("board").at("rank"), 1);
    if (row.at("board").at("state") != "accepted")
        return nullptr;
    return game.send("records 1").at("records").at(0);
}

// scripts/serve-cluster run as a child; interrupted as by Ctrl-C, and waited for, when the object
// goes and it still runs, so that a test stopped halfway leaves none of its engines behind.
class ServeCluster {
public:
    ServeCluster(const std::vector<std::string>& arguments, const std::string& output) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ServeCluster() { interrupt(); }
    ServeCluster(const ServeCluster&) = delete;
    ServeCluster& operator=(const ServeCluster&) = delete;

    bool started() const { return pid_ > 0; }
    // SIGINT, then waits until it has stopped all it started.
    void interrupt() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGINT);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

// Whether a process listens on the loopback port: a connection to it is taken. (A port a server
// answered on may stay unbindable for a while after it stopped, held by closed connections.)
bool listenedOn(int port) {
    const int socketId = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socketId);
    return connected;
}

// A balancer port whose derived ports (the instances after it, PostgreSQL and the Redis masters
// with their buses, as scripts/serve-cluster derives them) are free too.
int freeDeploymentPort() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int port = testsupport::freeLoopbackPort();
        if (port > 65000)
            continue;
        const int slot = port % 500;
        std::vector<int> derived{port + 1, port + 2, port + 3, 25000 + slot};
        for (int node = 1; node <= 3; ++node) {
            derived.push_back(21000 + 3 * slot + node);
            derived.push_back(31000 + 3 * slot + node);
        }
        if (std::all_of(derived.begin(), derived.end(), testsupport::loopbackPortFree))
            return port;
    }
    throw std::runtime_error("no free ports for a local deployment");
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
    const json record = playDailyGame(folder / "game", cluster.url(), "Clustered");
    ASSERT_FALSE(record.is_null());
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

TEST(ClusterGame, TheGamePlaysAgainstServeClusterWhichStopsAllItStartedOnCtrlC) {
    if (!LocalCluster::available())
        GTEST_SKIP()
            << "PostgreSQL 15, Redis or haproxy is not installed (scripts/install-deps installs them "
               "where it can): the local deployment's test is skipped";
    std::signal(SIGPIPE, SIG_IGN);
    testsupport::ScratchFolder folder;
    // Started as root, PostgreSQL runs as `postgres`, which must enter the folder to reach its data.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const int port = freeDeploymentPort();
    const std::string output = (folder / "serve-cluster.out").string();
    const std::string script = testsupport::scriptPath("serve-cluster");
    const std::vector<std::string> arguments{script, "--port", std::to_string(port), "--folder",
                                             (folder / "cluster").string(), "--server",
                                             testsupport::ServerProcess::Binary().string(),
                                             // The automated game plays faster than real time: it
                                             // sends records faster than a player's limit allows.
                                             "--", "--player-rate", "0"};
    ServeCluster deployment(arguments, output);
    ASSERT_TRUE(deployment.started());
    const auto printed = [&] {
        std::ifstream in(output);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string address = fmt::format("http://127.0.0.1:{}", port);
    for (int wait = 0; wait < 600 && printed().find("serving on " + address) == std::string::npos; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(printed().find("serving on " + address), std::string::npos) << printed();

    const json record = playDailyGame(folder / "game", address, "Served");
    ASSERT_FALSE(record.is_null());
    const json board = boardFrom(address, record.at("date"));
    ASSERT_EQ(board.value("entries", json::array()).size(), 1u) << board.dump();
    EXPECT_EQ(board["entries"][0]["nickname"], "Served");

    deployment.interrupt(); // as Ctrl-C in its terminal
    EXPECT_NE(printed().find("serve-cluster: stopped"), std::string::npos) << printed();
    for (int stopped : {port, port + 1, port + 2, port + 3, 25000 + port % 500, 21001 + 3 * (port % 500)})
        EXPECT_FALSE(listenedOn(stopped)) << "port " << stopped << " still listened on";
    fmt::print("make serve-cluster's script on port {}: the game's daily game ranked 1st through haproxy; "
               "Ctrl-C left none of its ports listened on\n",
               port);
}

} // namespace
