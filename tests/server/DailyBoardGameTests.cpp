// The game as the daily board's client, end to end: the headless game, named the real server on a
// free loopback port, plays the server's daily attempt from the menu's tile, sends its record when
// the game ends and appears on the day's board with its score.
#include "tests/server/ServerClient.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ServerProcess.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

using nlohmann::json;
using testsupport::GameProcess;
using testsupport::ScratchFolder;
using testsupport::ServerProcess;

// The tree paths of the first card's cells, row-major.
std::vector<std::string> cellPaths(GameProcess& game) {
    std::vector<std::string> paths(25);
    const json answer = game.send("tree");
    std::vector<json> pending(answer.at("tree").begin(), answer.at("tree").end());
    while (!pending.empty()) {
        const json node = pending.back();
        pending.pop_back();
        const std::string name = node.at("name");
        const std::string path = node.value("path", "");
        if (name.size() == 5 && name[0] == '(' && name[2] == ',' && path.find("Card2") == std::string::npos)
            paths[static_cast<std::size_t>((name[1] - '0') * 5 + (name[3] - '0'))] = path;
        if (node.contains("children"))
            for (const json& child : node["children"])
                pending.push_back(child);
    }
    return paths;
}

bool shown(GameProcess& game, const std::string& path) {
    const json answer = game.send("tree " + path);
    return answer.value("ok", false) && answer.at("tree").value("active", false);
}

// Runs frames until `done` holds, giving the game's requests real time to come back.
template <class Condition> bool waitFor(GameProcess& game, Condition done, int tries = 300) {
    for (int i = 0; i < tries; ++i) {
        if (done())
            return true;
        game.send("advance 0.05");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

// Plays the game on screen as a steady player until `stop` holds or the game is over: half a second
// after each call, every called number of the card is daubed; the extra-time offer is declined.
template <class Condition> void playUntil(GameProcess& game, Condition stop) {
    const std::vector<std::string> paths = cellPaths(game);
    std::size_t calls = 0;
    for (int step = 0; step < 2000 && !shown(game, "gameOverPanel") && !stop(); ++step) {
        if (shown(game, "watchVideoPopup")) {
            // "No thanks" shows a moment after the offer.
            for (int wait = 0; wait < 20 && !shown(game, "watchVideoPopup/Body/noThanksButton"); ++wait)
                game.send("advance 0.5");
            game.send("tap noThanksButton");
            game.send("advance 1");
            continue;
        }
        const json state = game.inspect("GameController");
        const std::vector<int> called = state.at("newValues");
        if (called.size() == calls) {
            game.send("advance 0.1");
            continue;
        }
        calls = called.size();
        game.send("advance 0.5");
        const json cells = game.inspect("GameController").at("cards").at(0);
        for (std::size_t i = 0; i < 25; ++i)
            if (!paths[i].empty() && !cells[i].at("occupied") &&
                std::find(called.begin(), called.end(), cells[i].at("value").get<int>()) != called.end())
                game.send("tap " + paths[i]);
    }
}

void playToTheEnd(GameProcess& game) {
    playUntil(game, [] { return false; });
}

// The headless game's arguments: its data in `folder`, named `server`.
std::vector<std::string> gameArguments(const ScratchFolder& folder, const ServerProcess& server) {
    return {"--data-dir", (folder / "game").string(), "--server", server.url(), "--seed", "7"};
}

// The game at its menu with nothing that stops play for a tap; its player's nickname chosen unless
// `nickname` is empty.
void prepare(GameProcess& game, const std::string& nickname = "Tester") {
    // No tutorial and no first-use explanations of the powerups: they would stop play for a tap.
    for (const char* seen : {"howtoplay", "extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
        game.send(std::string("set ") + seen + " 1");
    if (!nickname.empty())
        game.send("set-string Nickname " + nickname);
    game.send("advance 4");
}

// Taps the menu's daily tile and waits for the game screen and its cards.
void openDailyGame(GameProcess& game) {
    ASSERT_EQ(game.send("tap dailyGameTile").value("ok", false), true);
    // The attempt comes from the server in real time; then the game screen opens.
    ASSERT_TRUE(waitFor(game, [&] { return game.send("buttons").value("scene", -1) == 2; }));
    // (A command that fails ends an automation run: nothing is inspected before it is there.)
    ASSERT_TRUE(waitFor(game, [&] { return !cellPaths(game).front().empty(); }));
    game.send("advance 1.5");
}

TEST(DailyBoardGame, TheHeadlessGamePlaysTheServersDailyAttemptAndAppearsOnTheBoard) {
    // A game that stopped answers no more commands: the test fails instead of dying on a write.
    std::signal(SIGPIPE, SIG_IGN);
    ScratchFolder folder;
    ServerProcess server(folder / "server", {"--player-rate", "0"});
    GameProcess game(BINGO_GAME_BINARY, gameArguments(folder, server));
    prepare(game, "");
    openDailyGame(game);
    playToTheEnd(game);
    ASSERT_TRUE(shown(game, "gameOverPanel"));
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
    ASSERT_TRUE(shown(game, "nicknamePrompt"));
    EXPECT_EQ(game.send("type Tes$téerX").value("ok", false), true);
    EXPECT_EQ(game.inspect("NicknamePrompt").at("typed"), "TesterX");
    game.send("key backspace");
    EXPECT_EQ(game.inspect("NicknamePrompt").at("typed"), "Tester");
    game.send("key enter");
    EXPECT_FALSE(shown(game, "nicknamePrompt"));
    ASSERT_TRUE(
        waitFor(game, [&] { return game.inspect("BoardSendRow").at("board").at("state") != "waiting"; }));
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
        prepare(game);
        openDailyGame(game);
        // Played until a few records of the game in play are in and none waits, then killed.
        playUntil(game, [&] {
            const json sender = game.inspect("BoardProgressSender");
            return sender.at("recordsSent") >= 3 && sender.at("board").at("queued") == 0;
        });
        ASSERT_FALSE(shown(game, "gameOverPanel"));
        date = game.send("records 1").at("records").at(0).at("date");
        ASSERT_TRUE(game.killHard());
    }

    GameProcess again(BINGO_GAME_BINARY, gameArguments(folder, server));
    prepare(again);
    // The game in play is offered back (resuming it goes on with the same attempt); the player
    // gives it up and asks for the daily game again.
    ASSERT_EQ(again.send("tap resumeOfferPopup/Dialog/DiscardBtn").value("ok", false), true);
    again.send("advance 2");
    if (shown(again, "ratePopup")) {
        again.send("tap ratePopup/Dialog/MaybeLaterBtn");
        again.send("advance 1");
    }
    ASSERT_EQ(again.send("tap dailyGameTile").value("ok", false), true);
    ASSERT_TRUE(waitFor(again, [&] { return again.send("buttons").value("scene", -1) == 2; }));
    ASSERT_TRUE(waitFor(again, [&] { return !cellPaths(again).front().empty(); }));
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
