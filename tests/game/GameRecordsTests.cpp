// The game records: seeded deals and game codes, the record a game leaves (as it goes, at its end,
// and when the process is killed), the daily game, the records file and the statistics.
#include "app/CommandLine.h"
#include "app/Scenes.h"
#include "core/DealRandom.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "records/DailyGame.h"
#include "records/GameCode.h"
#include "records/RecordStore.h"
#include "records/RecordsCommands.h"
#include "records/Statistics.h"
#include "screens/MenuScript.h"
#include "tests/support/GameScreen.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using nlohmann::json;
using testsupport::GameScreen;

constexpr std::array<Gametype, 4> allModes{Gametype::SingleCardEasy, Gametype::SingleCardHard,
                                           Gametype::DualCardEasy, Gametype::DualCardHard};

// The ball order and the card numbers a game screen dealt for `seed`.
struct Deal {
    std::vector<int> balls;
    json cards;
    bool operator==(const Deal&) const = default;
};

Deal dealOf(Gametype mode, std::uint64_t seed, std::uint64_t sharedSeed) {
    GameScreen screen(mode, sharedSeed, [seed] { GameController::requestedSeed = seed; });
    screen.runFor(0.2);
    const json state = screen.state();
    json cards = json::array();
    for (const auto& card : state.at("cards")) {
        json numbers = json::array();
        for (const auto& cell : card)
            numbers.push_back(cell.at("value"));
        cards.push_back(numbers);
    }
    EXPECT_EQ(state.at("gameSeed").get<std::uint64_t>(), seed);
    return {state.at("boardValues").get<std::vector<int>>(), cards};
}

TEST(GameDeal, TheSameCodeDealsTheSameGameWhateverRanBefore) {
    for (Gametype mode : allModes)
        for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{4242}, DealRandom::SeedLimit - 1}) {
            SCOPED_TRACE(GametypeName(mode) + " seed " + std::to_string(seed));
            // Different shared generators before the deal: the game's own seed alone decides it.
            const Deal first = dealOf(mode, seed, 1);
            const Deal again = dealOf(mode, seed, 99);
            EXPECT_EQ(first, again);
            const auto code = GameCode::Parse(GameCode{mode, seed}.text());
            ASSERT_TRUE(code);
            EXPECT_EQ(code->mode, mode);
            EXPECT_EQ(code->seed, seed);
            EXPECT_NE(dealOf(mode, seed ^ 1, 1).balls, first.balls);
        }
}

TEST(GameDeal, TheDealIsFixedOnEveryMachine) {
    // Pinned output: a change to the generator, the bounded draw or the shuffle (such as a standard
    // library distribution, whose results differ between libraries) changes every code's game.
    DealRandom dealer(20270501);
    std::vector<int> numbers{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    dealer.shuffle(numbers);
    EXPECT_EQ(numbers, (std::vector<int>{6, 5, 1, 9, 7, 2, 3, 8, 4, 10}));
    EXPECT_EQ(DailyGame::Seed("2027-05-01"), 955054620u);
    EXPECT_EQ((GameCode{Gametype::SingleCardHard, 0x12345}.text()), "S-75-0028T5");
}

TEST(GameDeal, GameCodesReadWhatPlayersType) {
    const struct {
        const char* typed;
        std::optional<Gametype> mode;
        std::uint64_t seed;
    } cases[] = {
        {"S-75-00028T5", std::nullopt, 0}, // seven seed characters
        {"S-75-028T5", std::nullopt, 0},   // five
        {"s75 0 0 2 8 t 5", Gametype::SingleCardHard, 0x12345},
        {"D-50-0O28T5", Gametype::DualCardEasy, 0x12345}, // O read as 0
        {"D-75-ILZZZZ", Gametype::DualCardHard, (1ull << 25) + (1ull << 20) + (1ull << 20) - 1},
        {"S-60-000000", std::nullopt, 0},
        {"X-50-000000", std::nullopt, 0},
        {"S-50-00U000", std::nullopt, 0}, // U is not in the alphabet
        {"", std::nullopt, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.typed);
        const auto code = GameCode::Parse(entry.typed);
        ASSERT_EQ(code.has_value(), entry.mode.has_value());
        if (code) {
            EXPECT_EQ(code->mode, *entry.mode);
            EXPECT_EQ(code->seed, entry.seed);
        }
    }
}

// The whole app in this process, driven through the automation driver as a script would drive
// it, with its records in a scratch folder.
class DrivenGame : public ::testing::Test {
protected:
    DrivenGame() : driver(engine, {[this](double step) { engine.runFrame(step); }, nullptr}, 1.0 / 60) {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::Random::seed(3);
        MenuScript::myGameType = Gametype::SingleCardEasy;
        RecordStore::instance().open(folder / "records.sqlite3");
        app::registerScenes(engine, app::Options{});
        AddRecordsCommands(driver);
    }
    ~DrivenGame() override {
        RecordStore::instance().close();
        MenuScript::myGameType = Gametype::SingleCardEasy;
        GameServices::Reset();
    }

    json ask(const std::string& line) {
        bool failed = false;
        json answer = driver.execute(line, failed);
        EXPECT_FALSE(failed) << line << ": " << answer.dump();
        return answer;
    }
    json game() { return ask("inspect GameController").at("state"); }
    bool visible(const std::string& path) { return ask("tree " + path).at("tree").at("visible").get<bool>(); }

    testsupport::ScratchFolder folder;
    engine::Engine engine;
    engine::ScriptDriver driver;
};

TEST_F(DrivenGame, APlayedGameLeavesARecordOfWhatTheGameShowed) {
    for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
        ask(fmt::format("set {} 1", key));
    ask("scene 2");
    int taps = 0;
    int wrongTaps = 0;
    int lastSeen = 0;
    // Daub every ball that stands on the card once its clock runs, tap one number that was never
    // called, and claim once with nothing complete; then let the clock run out and decline.
    for (int step = 0; step < 400 && !visible("gameOverPanel"); ++step) {
        ask("advance 0.5");
        const json state = game();
        if (visible("noThanksButton")) {
            ask("tap noThanksButton");
            continue;
        }
        const int current = state.at("currentNumber").get<int>();
        if (current == lastSeen || !state.at("ballTimerStart").get<bool>())
            continue;
        lastSeen = current;
        const auto& cells = state.at("cards")[0];
        for (int i = 0; i < 25; ++i)
            if (cells[i].at("value") == current && !cells[i].at("occupied").get<bool>() && i != 12) {
                ask(fmt::format("tap ({},{})", i / 5, i % 5));
                ++taps;
            }
        if (taps == 2 && wrongTaps == 0) {
            const auto called = state.at("newValues").get<std::vector<int>>();
            for (int i = 0; i < 25 && wrongTaps == 0; ++i) {
                const int number = cells[i].at("value").get<int>();
                if (i != 12 && std::find(called.begin(), called.end(), number) == called.end()) {
                    ask(fmt::format("tap ({},{})", i / 5, i % 5));
                    ++wrongTaps;
                }
            }
            ask("tap singleCardBingoBtn");
        }
    }
    ask("advance 1");
    const json shown = game();
    ASSERT_TRUE(visible("gameOverPanel"));
    const json panel = ask("inspect GameOverPanel").at("state");

    const json records = ask("records 1").at("records");
    ASSERT_EQ(records.size(), 1u);
    const json& record = records[0];
    EXPECT_TRUE(record.at("finished").get<bool>());
    EXPECT_EQ(record.at("kind"), "normal");
    EXPECT_EQ(record.at("seed"), shown.at("gameSeed"));
    EXPECT_EQ(record.at("ballOrder"), shown.at("boardValues"));
    std::vector<int> calls;
    for (const auto& call : record.at("calls"))
        calls.push_back(call.at("number").get<int>());
    EXPECT_EQ(calls, shown.at("newValues").get<std::vector<int>>());

    ASSERT_GE(taps, 3) << "the seed gives too few balls on the card";
    ASSERT_EQ(record.at("daubs").size(), static_cast<std::size_t>(taps + wrongTaps));
    int daubPoints = 0;
    int wrong = 0;
    for (const auto& daub : record.at("daubs")) {
        daubPoints += daub.at("points").get<int>();
        if (daub.at("verdict") == "wrong") {
            ++wrong;
            EXPECT_TRUE(daub.at("sinceCall").is_null());
        } else {
            EXPECT_EQ(daub.at("verdict"), "timely");
            EXPECT_GE(daub.at("sinceCall").get<double>(), 0.65) << "daubed after the ball's entrance";
        }
    }
    EXPECT_EQ(wrong, 1);
    ASSERT_EQ(record.at("claims").size(), 1u);
    EXPECT_EQ(record.at("claims")[0].at("verdict"), "wrong");
    int claimPoints = record.at("claims")[0].at("points").get<int>();
    EXPECT_EQ(daubPoints + claimPoints, shown.at("score").get<int>());
    EXPECT_EQ(record.at("breakdown").at("daubPoints"), panel.at("daubPoints"));
    EXPECT_EQ(record.at("breakdown").at("wrongDaubPenalty"), panel.at("wrongDaubPenalty"));
    EXPECT_EQ(record.at("breakdown").at("wrongBingoPenalty"), panel.at("wrongBingoPenalty"));
    EXPECT_EQ(record.at("total"), panel.at("totalScore"));

    const json stats = ask("stats").at("stats");
    EXPECT_EQ(stats.at("modes").at("SingleCardEasy").at("games"), 1);
    EXPECT_EQ(stats.at("modes").at("SingleCardEasy").at("wrongDaubs"), 1);
    EXPECT_EQ(stats.at("modes").at("SingleCardEasy").at("wrongClaims"), 1);
    EXPECT_EQ(stats.at("lastGames").size(), 1u);
}

TEST_F(DrivenGame, AnEnteredCodeDealsTheSameGameAgainAsPractice) {
    ask("scene 2");
    ask("advance 1");
    const json first = game();
    const std::string code =
        GameCode{Gametype::SingleCardEasy, first.at("gameSeed").get<std::uint64_t>()}.text();

    ask("scene 1");
    ask("advance 1.5");
    ask("tap enterCodeButton");
    ask("advance 0.5");
    ask(fmt::format("tap Mode_{}", code.substr(0, 4)));
    for (char typed : code.substr(5))
        ask(fmt::format("tap Key_{}", typed));
    ask("tap DealBtn");
    ask("advance 1");
    const json again = game();
    EXPECT_EQ(again.at("gameSeed"), first.at("gameSeed"));
    EXPECT_EQ(again.at("boardValues"), first.at("boardValues"));
    EXPECT_EQ(again.at("cards"), first.at("cards"));
    const json records = ask("records 2").at("records");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].at("kind"), "practice");
    EXPECT_EQ(records[1].at("kind"), "normal");
    EXPECT_FALSE(records[1].at("finished").get<bool>()) << "left for the menu without an end";
}

TEST_F(DrivenGame, BadRecordsArgumentsAreAnsweredWithTheirReason) {
    for (const char* line : {"records x", "records 1 2", "records 5000", "stats now"}) {
        bool failed = false;
        const json answer = driver.execute(line, failed);
        EXPECT_TRUE(failed) << line;
        EXPECT_FALSE(answer.at("ok").get<bool>());
        EXPECT_FALSE(answer.at("error").get<std::string>().empty());
    }
}

} // namespace
