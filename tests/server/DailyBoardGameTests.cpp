// The game as the daily board's client, end to end: the headless game, named the real server on a
// free loopback port, plays the server's daily attempt from the menu's tile, sends its record when
// the game ends and appears on the day's board with its score.
#include "tests/server/ServerClient.h"
#include "tests/support/DailyGamePlayer.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

using nlohmann::json;
using testsupport::DailyGamePlayer;
using testsupport::GameProcess;
using testsupport::ScratchFolder;
using testsupport::ServerProcess;

// The headless game's arguments: its data in `folder`, named `server`.
std::vector<std::string> gameArguments(const ScratchFolder& folder, const ServerProcess& server) {
    return DailyGamePlayer::Arguments((folder / "game").string(), server.url());
}

TEST(DailyBoardGame, TheHeadlessGamePlaysTheServersDailyAttemptAndAppearsOnTheBoard) {
    // A game that stopped answers no more commands: the test fails instead of dying on a write.
    std::signal(SIGPIPE, SIG_IGN);
    ScratchFolder folder;
    ServerProcess server(folder / "server", {"--player-rate", "0"});
    GameProcess game(BINGO_GAME_BINARY, gameArguments(folder, server));
    DailyGamePlayer player(game);
    player.prepare("");
    ASSERT_TRUE(player.openDailyGame());
    player.playToTheEnd();
    ASSERT_TRUE(player.shown("gameOverPanel"));
    // The first daily game is sent at the player's word, with a nickname typed on the keyboard:
    // what is not a nickname's character is left out, Backspace takes one back, Enter sends.
    // The house advert that may open over the panel is closed first.
    const auto offered = [&](std::string_view tail) {
        const json listed = game.send("buttons");
        for (const json& button : listed.at("buttons"))
            if (button.at("path").get<std::string>().ends_with(tail))
                return true;
        return false;
    };
    game.send("advance 2");
    for (int wait = 0; wait < 40; ++wait) {
        if (offered("Interstitial/CloseButton"))
            game.send("tap HouseAdverts/Interstitial/CloseButton");
        else if (offered("SendToBoardBtn"))
            break;
        game.send("advance 0.5");
    }
    const json tapped = game.send("tap SendToBoardBtn");
    ASSERT_EQ(tapped.value("ok", false), true) << tapped.dump();
    game.send("advance 0.5");
    ASSERT_TRUE(player.shown("nicknamePrompt"));
    EXPECT_EQ(game.send("type Tes$téerX").value("ok", false), true);
    EXPECT_EQ(game.inspect("NicknamePrompt").at("typed"), "TesterX");
    game.send("key backspace");
    EXPECT_EQ(game.inspect("NicknamePrompt").at("typed"), "Tester");
    game.send("key enter");
    EXPECT_FALSE(player.shown("nicknamePrompt"));
    ASSERT_TRUE(
        player.waitFor([&] { return game.inspect("BoardSendRow").at("board").at("state") != "waiting"; }));
    const json row = game.inspect("BoardSendRow");
    EXPECT_EQ(row.at("attempt"), true);
    EXPECT_EQ(row.at("board").at("state"), "accepted") << row.dump();
    EXPECT_EQ(row.at("board").at("rank"), 1);

    ServerClient client(server.url());
    const json record = game.send("records 1").at("records").at(0);
    const auto board = client.call("GET", "/v1/daily/" + record.at("date").get<std::string>() + "/top").body;
    ASSERT_EQ(board.at("entries").size(), 1u) << board.dump();
    EXPECT_EQ(board["entries"][0]["nickname"], "Tester");
    EXPECT_EQ(board["entries"][0]["score"], record.at("total"));
}

TEST(DailyBoardGame, ADailyAttemptKilledMidGameStandsAtItsLastSentStateAndIsNotDealtAgain) {
    std::signal(SIGPIPE, SIG_IGN);
    ScratchFolder folder;
    // A short attempt: once it expires the game given up is ranked where it stood.
    constexpr int lifetimeSeconds = 6;
    ServerProcess server(folder / "server",
                         {"--player-rate", "0", "--attempt-lifetime", std::to_string(lifetimeSeconds)});
    const auto opened = std::chrono::steady_clock::now();
    std::string date;
    {
        GameProcess game(BINGO_GAME_BINARY, gameArguments(folder, server));
        DailyGamePlayer player(game);
        player.prepare();
        ASSERT_TRUE(player.openDailyGame());
        // Played until a few records of the game in play are in and none waits, then killed.
        player.playUntil([&] {
            const json sender = game.inspect("BoardProgressSender");
            return sender.at("recordsSent") >= 3 && sender.at("board").at("queued") == 0;
        });
        ASSERT_FALSE(player.shown("gameOverPanel"));
        date = game.send("records 1").at("records").at(0).at("date");
        ASSERT_TRUE(game.killHard());
    }

    GameProcess again(BINGO_GAME_BINARY, gameArguments(folder, server));
    DailyGamePlayer player(again);
    player.prepare();
    // The game in play is offered back (resuming it goes on with the same attempt); the player
    // gives it up and asks for the daily game again.
    ASSERT_EQ(again.send("tap resumeOfferPopup/Dialog/DiscardBtn").value("ok", false), true);
    again.send("advance 2");
    if (player.shown("ratePopup")) {
        again.send("tap ratePopup/Dialog/MaybeLaterBtn");
        again.send("advance 1");
    }
    ASSERT_EQ(again.send("tap dailyGameTile").value("ok", false), true);
    ASSERT_TRUE(player.waitFor([&] { return again.send("buttons").value("scene", -1) == 2; }));
    ASSERT_TRUE(player.waitFor([&] { return !player.cellPaths().front().empty(); }));
    // The game dealt now is practice on the local daily deal, not the server's attempt.
    EXPECT_EQ(again.inspect("BoardProgressSender").at("board").at("attemptInPlay"), nullptr);
    const json practice = again.send("records 1").at("records").at(0);
    EXPECT_EQ(practice.at("kind"), "practice") << practice.dump();

    std::this_thread::sleep_until(opened + std::chrono::seconds(lifetimeSeconds + 1));
    ServerClient client(server.url());
    const json board = client.call("GET", "/v1/daily/" + date + "/top").body;
    ASSERT_EQ(board.at("entries").size(), 1u) << board.dump();
    EXPECT_EQ(board["entries"][0]["nickname"], "Tester");
}

} // namespace
