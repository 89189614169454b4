// Whole games in every screen shape, played by the automation driver as a player would: every
// called number daubed by a tap on its cell (in a two-card portrait game after a tap on the
// card's tab, in landscape straight on either card), bingo claimed, the clock run out, the game
// over page, CONTINUE back to the menu. One game of each mode in each shape, and games whose
// window turns from portrait to landscape (and back) while they play.

#include "tests/support/GameProcess.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

struct Size {
    int width;
    int height;
};

std::string sizeName(Size size) {
    return fmt::format("{}x{}", size.width, size.height);
}

class Player : public testsupport::GameProcess {
public:
    Player(Size size, const char* mode, const std::filesystem::path& folder)
        : testsupport::GameProcess(BINGO_GAME_BINARY,
                                   {"--data-dir", folder.string(), "--seed", "7", "--scene", "2", "--mode",
                                    mode, "--width", std::to_string(size.width), "--height",
                                    std::to_string(size.height), "--step", "0.05"}),
          landscape_(size.width >= size.height) {}

    bool shown(std::string_view path) {
        const json answer = send("tree " + std::string(path));
        return answer.value("ok", false) && answer.at("tree").value("visible", false);
    }
    // Whether a button whose path ends so takes a tap now; asks nothing that could fail.
    bool offers(std::string_view tail) {
        const json listed = send("buttons");
        for (const json& button : listed.at("buttons"))
            if (button.at("path").get<std::string>().ends_with(tail))
                return true;
        return false;
    }
    void tap(std::string_view path) {
        const json answer = send("tap " + std::string(path));
        EXPECT_TRUE(answer.value("ok", false)) << path << " " << answer.dump();
    }
    void resize(Size size) {
        EXPECT_TRUE(send(fmt::format("resize {} {}", size.width, size.height)).value("ok", false));
        landscape_ = size.width >= size.height;
        send("advance 0.1");
    }

    // A new powerup's explanation covers the game until its GOT IT is tapped; two of them stack,
    // the later over the earlier.
    void dismissExplanations() {
        for (const char* powerup : {"ballTimer", "freeDaub", "extraBall"}) {
            const std::string detail = fmt::format("{}PowerupDetail", powerup);
            if (shown(detail)) {
                tap(detail + "/Window/GotItButton");
                send("advance 0.5");
            }
        }
    }

    // Daubs every called number not yet daubed on each card in play; in a portrait two-card game
    // the card's tab brings it into view first.
    void daubTheCalls(const json& game) {
        const auto& called = game.at("newValues");
        const auto& cards = game.at("cards");
        const bool dual = cards.size() == 2;
        for (std::size_t card = 0; card < cards.size(); ++card) {
            std::vector<std::string> cells;
            for (std::size_t i = 0; i < 25; ++i) {
                const json& cell = cards[card][i];
                if (!cell.at("occupied").get<bool>() &&
                    std::find(called.begin(), called.end(), cell.at("value")) != called.end())
                    cells.push_back(
                        fmt::format("{}/Grid/({},{})/Button", cardPath(dual, card), i / 5, i % 5));
            }
            if (cells.empty())
                continue;
            if (dual && !landscape_) {
                tap(fmt::format("dualBoard/CardTabs/card{}_Btn", card + 1));
                send("advance 0.4");
            }
            for (const std::string& cell : cells)
                tap(cell);
        }
    }

private:
    static std::string cardPath(bool dual, std::size_t card) {
        if (!dual)
            return "singleBoard/Card";
        return fmt::format("dualBoard/Viewport/boardTransform/dualboardBoard{0}/Card{0}", card + 1);
    }

    bool landscape_;
};

struct Turn {
    double atSecond; // game seconds into the play
    Size to;
};

// Plays one game to its end and back to the menu; the window turns at the given times.
void playWholeGame(Size size, const char* mode, const std::vector<Turn>& turns = {}) {
    SCOPED_TRACE(sizeName(size) + " " + mode);
    testsupport::ScratchFolder folder;
    Player player(size, mode, folder.path());
    player.send("advance 4.5"); // the countdown
    std::size_t nextTurn = 0;
    bool over = false;
    for (int step = 0; step < 400 && !over; ++step) {
        const double played = step * 0.5;
        if (nextTurn < turns.size() && played >= turns[nextTurn].atSecond)
            player.resize(turns[nextTurn++].to);
        player.dismissExplanations();
        const json game = player.inspect("GameController");
        player.daubTheCalls(game);
        player.dismissExplanations();
        if (step % 12 == 11)
            player.tap("singleCardBingoBtn");
        if (player.shown("watchVideoPopup") && player.shown("noThanksButton"))
            player.tap("noThanksButton");
        player.send("advance 0.5");
        over = player.shown("gameOverPanel");
    }
    ASSERT_TRUE(over) << "the game did not end";
    EXPECT_EQ(nextTurn, turns.size());
    const json result = player.inspect("GameController");
    EXPECT_GT(result.value("score", 0), 0);
    EXPECT_EQ(result.value("wrongDaubCount", -1), 0) << "a tap on a called number's cell missed it";

    // The advert between games, then the result and CONTINUE.
    for (int wait = 0; wait < 40 && !player.offers("submitBtn"); ++wait) {
        if (player.offers("Interstitial/CloseButton"))
            player.tap("HouseAdverts/Interstitial/CloseButton");
        player.send("advance 0.5");
    }
    ASSERT_TRUE(player.offers("submitBtn"));
    player.tap("submitBtn");
    player.send("advance 2");
    EXPECT_EQ(player.send("buttons").value("scene", -1), 1);
    EXPECT_EQ(player.finish(), 0);
}

class WholeGames : public ::testing::TestWithParam<Size> {};

TEST_P(WholeGames, EveryModePlaysThroughInThisShape) {
    for (const char* mode : {"single-easy", "single-hard", "dual-easy", "dual-hard"})
        playWholeGame(GetParam(), mode);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WholeGames,
                         ::testing::Values(Size{540, 960}, Size{540, 1170}, Size{768, 1024}, Size{1024, 768},
                                           Size{1280, 720}, Size{1920, 1080}, Size{844, 390},
                                           Size{2560, 1440}),
                         [](const ::testing::TestParamInfo<Size>& shape) { return sizeName(shape.param); });

TEST(WholeGames, AWindowTurnedMidGamePlaysOnInItsNewShape) {
    playWholeGame({540, 960}, "dual-hard", {{20, {1280, 720}}, {60, {768, 1024}}, {90, {844, 390}}});
    playWholeGame({1280, 720}, "single-easy", {{30, {540, 1170}}});
}

// During the 3-2-1-GO countdown the pause button takes a tap and P pauses, in either shape; the
// game starts after Resume.
TEST(WholeGames, TheCountdownPausesByATapAndByTheKey) {
    for (const Size size : {Size{540, 960}, Size{1280, 720}})
        for (const char* how : {"tap TopBar/PauseButton", "key p"}) {
            SCOPED_TRACE(sizeName(size) + " " + how);
            testsupport::ScratchFolder folder;
            Player player(size, "single-easy", folder.path());
            player.send("advance 1.4");
            ASSERT_TRUE(player.shown("countdownObj"));
            EXPECT_TRUE(player.send(how).value("ok", false));
            player.send("advance 0.2");
            EXPECT_TRUE(player.shown("pausePanel"));
            player.send("advance 5");
            EXPECT_EQ(player.inspect("GameController").at("newValues").size(), 0U)
                << "no ball under the page";
            player.tap("pausePanel/pausePage/ResumeBtn");
            player.send("advance 1");
            EXPECT_EQ(player.inspect("GameController").at("newValues").size(), 1U);
            EXPECT_EQ(player.finish(), 0);
        }
}

} // namespace
