// The game records: seeded deals and game codes, the record a game leaves (as it goes, at its end,
// and when the process is killed), the daily game, the records file and the statistics.
#include "app/CommandLine.h"
#include "app/Scenes.h"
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
#include "records/GameRecorder.h"
#include "records/RecordBody.h"
#include "records/RecordStore.h"
#include "records/RecordsCommands.h"
#include "records/Statistics.h"
#include "rules/DealRandom.h"
#include "screens/MenuScript.h"
#include "tests/support/GameScreen.h"
#include "tests/support/RestrictedSqliteVfs.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the game
// process inherits the test's environment.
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
    // Compares the ball order and the card numbers together, so one EXPECT_EQ covers the whole
    // deal.
    bool operator==(const Deal&) const = default;
};

// Builds a screen with the shared generator on one seed and the game on another, then reads the
// deal from the screen's reported state. Keeping the two seeds apart lets a caller change one and
// see whether the deal follows it.
Deal dealOf(Gametype mode, std::uint64_t seed, std::uint64_t sharedSeed) {
    GameScreen screen(mode, sharedSeed, [seed] { GameController::requestedSeed = seed; });
    screen.runFor(0.2);
    const json state = screen.state();
    json cards = json::array();
    for (const auto& card : state.at("cards")) {
        // Keeps only the numbers, so that a cell's other state cannot make two equal deals differ.
        json numbers = json::array();
        for (const auto& cell : card)
            numbers.push_back(cell.at("value"));
        cards.push_back(numbers);
    }
    // Confirms that the requested seed was really used, without which two equal deals would prove
    // little.
    EXPECT_EQ(state.at("gameSeed").get<std::uint64_t>(), seed);
    return {state.at("boardValues").get<std::vector<int>>(), cards};
}

TEST(GameDeal, TheSameCodeDealsTheSameGameWhateverRanBefore) {
    // The seeds are both ends of the range and one between. Zero shows that it counts as a real
    // seed and not as no request.
    for (Gametype mode : allModes)
        for (std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{4242}, DealRandom::SeedLimit - 1}) {
            SCOPED_TRACE(GametypeName(mode) + " seed " + std::to_string(seed));
            // Different shared generators before the deal: the game's own seed alone decides it.
            const Deal first = dealOf(mode, seed, 1);
            const Deal again = dealOf(mode, seed, 99);
            EXPECT_EQ(first, again);
            // Writing a code and reading it back must lose neither the mode nor a bit of the seed,
            // up to the largest one.
            const auto code = GameCode::Parse(GameCode{mode, seed}.text());
            ASSERT_TRUE(code);
            EXPECT_EQ(code->mode, mode);
            EXPECT_EQ(code->seed, seed);
            // Flipping the lowest bit gives a neighbour, such as 4243 for 4242. Close seeds must
            // still give different ball orders.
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
    // The daily seed comes from the date's text alone, so changing how it is computed would give
    // players different daily games for one date.
    EXPECT_EQ(DailyGame::Seed("2027-05-01"), 955054620u);
    // 0x12345 is 74565, which in base 32 has the digits 0, 0, 2, 8, 26 and 5. With I, L, O and U
    // left out of the letters, 26 is written T.
    EXPECT_EQ((GameCode{Gametype::SingleCardHard, 0x12345}.text()), "S-75-0028T5");
}

TEST(GameDeal, GameCodesReadWhatPlayersType) {
    // An empty mode marks text that must be refused, and its seed is then not looked at. Accepted
    // text may be in lower case, have spaces and lack hyphens.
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

// A claim's record names every pattern it scored, also those a row check scores in later frames,
// and its points; a claim that finds nothing is recorded wrong with the penalty taken.
TEST(GameRecorderClaims, AClaimKeepsEveryPatternItScoredAndItsPoints) {
    using Card = GameScreen::Card;
    // The same marks give the same points in both modes, but in a different order: the single card
    // finds the corners before the later row check, the dual card after both rows.
    const struct {
        Gametype mode;
        Card card;
        std::vector<std::string> patterns;
        int points;
    } cases[] = {
        // Rows 0 and 4 and the corners they complete; row 4 comes 0.25 s after the claim.
        {Gametype::SingleCardEasy, Card::Single, {"row 0", "corners", "row 4"}, 1500},
        // A dual claim scores every pattern at once, on the current card.
        {Gametype::DualCardHard, Card::First, {"row 0", "row 4", "corners"}, 1500},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(GametypeName(entry.mode));
        GameScreen screen(entry.mode);
        // Added before the first ball is played, so that it is there for both claims.
        auto& recorder = screen.engine.sceneRoot().createChild("Recorder").addComponent<GameRecorder>();
        screen.playToFirstBall();
        // Nothing is marked yet, so this claim has to be wrong. The score is still too low for a
        // penalty, which is why its points are 0.
        screen.tap(screen.at("BingoBtn"));
        screen.markRow(entry.card, 0);
        screen.markRow(entry.card, 4);
        screen.runFor(2);
        screen.tap(screen.at("BingoBtn"));
        // Longer than the 0.25 s that the check of row 4 takes to come, so the record is read only
        // when it is complete.
        screen.runFor(1);
        const auto& claims = recorder.record().claims;
        ASSERT_EQ(claims.size(), 2u);
        EXPECT_TRUE(claims[0].wrong);
        EXPECT_TRUE(claims[0].patterns.empty());
        EXPECT_EQ(claims[0].points, 0) << "a score of 100 or less loses nothing";
        EXPECT_FALSE(claims[1].wrong);
        EXPECT_EQ(claims[1].patterns, entry.patterns);
        EXPECT_EQ(claims[1].points, entry.points);
        EXPECT_EQ(claims[1].card, 0);
    }
}

// The whole app in this process, driven through the automation driver as a script would drive
// it, with its records in a scratch folder.
class DrivenGame : public ::testing::Test {
protected:
    // The driver does not own the loop: it calls back into the engine for every step, and time is
    // cut into sixtieths of a second.
    DrivenGame() : driver(engine, {[this](double step) { engine.runFrame(step); }, nullptr}, 1.0 / 60) {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        // A fixed shared seed makes a game started without a code repeatable. The played game
        // below depends on it for enough balls that stand on the card.
        engine::Random::seed(3);
        MenuScript::myGameType = Gametype::SingleCardEasy;
        // Opened before any scene runs, so that the first game's record already goes to the
        // scratch folder.
        RecordStore::instance().open(folder / "records.sqlite3");
        app::registerScenes(engine, app::Options{});
        AddRecordsCommands(driver);
    }
    ~DrivenGame() override {
        // The store must let go of its file before the folder is removed, which happens after this
        // body, when the members are destroyed.
        RecordStore::instance().close();
        MenuScript::myGameType = Gametype::SingleCardEasy;
        GameServices::Reset();
    }

    // A refused command fails the test and names the line, but the answer is still returned. Tests
    // that expect a refusal call the driver directly.
    json ask(const std::string& line) {
        bool failed = false;
        json answer = driver.execute(line, failed);
        EXPECT_FALSE(failed) << line << ": " << answer.dump();
        return answer;
    }
    json game() { return ask("inspect GameController").at("state"); }
    bool visible(const std::string& path) { return ask("tree " + path).at("tree").at("visible").get<bool>(); }

    // The order matters: the driver is built on the engine, so the engine comes first and is
    // destroyed after it, and the folder outlives both.
    testsupport::ScratchFolder folder;
    engine::Engine engine;
    engine::ScriptDriver driver;
};

TEST_F(DrivenGame, APlayedGameLeavesARecordOfWhatTheGameShowed) {
    for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
        ask(fmt::format("set {} 1", key));
    ask("scene 2");
    // Counts of what the test itself did, compared at the end with what the record says.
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
        // A ball is handled once. While its clock has not started, lastSeen is left alone, so the
        // same ball is tried again half a second later.
        if (current == lastSeen || !state.at("ballTimerStart").get<bool>())
            continue;
        lastSeen = current;
        const auto& cells = state.at("cards")[0];
        for (int i = 0; i < 25; ++i)
            if (cells[i].at("value") == current && !cells[i].at("occupied").get<bool>() && i != 12) {
                // Cells are numbered row by row, five to a row, so cell 7 is (1,2). Cell 12 is the
                // free centre and is not tapped.
                ask(fmt::format("tap ({},{})", i / 5, i % 5));
                ++taps;
            }
        // Done once, straight after the second good daub. Two daubs and the free centre cannot
        // fill a line of five, so the claim is sure to be wrong.
        if (taps == 2 && wrongTaps == 0) {
            const auto called = state.at("newValues").get<std::vector<int>>();
            for (int i = 0; i < 25 && wrongTaps == 0; ++i) {
                const int number = cells[i].at("value").get<int>();
                // A number on the card that is missing from the called ones makes a daub that has
                // to be judged wrong.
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
    // Equality with the game's own list checks the order of the calls as well as their numbers.
    std::vector<int> calls;
    for (const auto& call : record.at("calls"))
        calls.push_back(call.at("number").get<int>());
    EXPECT_EQ(calls, shown.at("newValues").get<std::vector<int>>());

    // With hardly any daubs the checks below would pass without testing much, so a poor seed stops
    // the test here.
    ASSERT_GE(taps, 3) << "the seed gives too few balls on the card";
    ASSERT_EQ(record.at("daubs").size(), static_cast<std::size_t>(taps + wrongTaps));
    int daubPoints = 0;
    int wrong = 0;
    for (const auto& daub : record.at("daubs")) {
        daubPoints += daub.at("points").get<int>();
        if (daub.at("verdict") == "wrong") {
            ++wrong;
            // The number was not called, so there is no moment to count from.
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
    // Points are recorded as the change each action really made to the score, penalties included,
    // so that together they give the final score.
    EXPECT_EQ(daubPoints + claimPoints, shown.at("score").get<int>());
    // The record must hold the same split as the panel, because a player can see both.
    EXPECT_EQ(record.at("breakdown").at("daubPoints"), panel.at("daubPoints"));
    EXPECT_EQ(record.at("breakdown").at("wrongDaubPenalty"), panel.at("wrongDaubPenalty"));
    EXPECT_EQ(record.at("breakdown").at("wrongBingoPenalty"), panel.at("wrongBingoPenalty"));
    EXPECT_EQ(record.at("total"), panel.at("totalScore"));

    // The statistics are asked from the same store, so the one wrong daub and the one wrong claim
    // must reach them through the record.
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
    // A fresh install sees the tutorial first, from a code as from Play; its Done deals the code.
    ASSERT_TRUE(visible("howToPlayObj"));
    EXPECT_EQ(ask("buttons").at("scene"), 1);
    for (int slide = 0; slide < 8 && !visible("howToPlayObj/Body/doneButton"); ++slide) {
        ask("tap howToPlayObj/Body/nextButton");
        ask("advance 0.6");
    }
    ask("tap howToPlayObj/Body/doneButton");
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
    // In turn: no number, one argument too many, a count of 5000, and an argument to a command
    // that takes none. Each must be refused with a reason, not answered with some default.
    for (const char* line : {"records x", "records 1 2", "records 5000", "stats now"}) {
        bool failed = false;
        const json answer = driver.execute(line, failed);
        EXPECT_TRUE(failed) << line;
        EXPECT_FALSE(answer.at("ok").get<bool>());
        EXPECT_FALSE(answer.at("error").get<std::string>().empty());
    }
}

// The built game in a process of its own, fed automation lines on its standard input and read
// answer by answer, so that a test can stop it (or kill it) between two commands.
class GameProcess {
public:
    GameProcess(const std::filesystem::path& dataDir, std::vector<std::string> options = {}) {
        // The test programs are built in tests/ of the build folder, the game in the folder itself.
        binary_ = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "bingo";
        // In each pair, end 0 is read and end 1 is written. The game reads input[0] and writes
        // output[1], and the test keeps the other two.
        int input[2];
        int output[2];
        if (pipe(input) != 0 || pipe(output) != 0)
            throw std::runtime_error("no pipes");
        // These run in the child in the order added. Its standard streams are put in place first,
        // then it closes the test's ends; holding the write end of its own input would keep it
        // from ever seeing that input end.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<std::string> words{binary_.string(), "--headless", "--data-dir",
                                       dataDir.string(), "--script",   "-"};
        words.insert(words.end(), options.begin(), options.end());
        // The pointers lead into the strings of words, so that vector must not change until the
        // process has been started. The list ends with a null pointer, as posix_spawn requires.
        std::vector<char*> arguments;
        for (std::string& word : words)
            arguments.push_back(word.data());
        arguments.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, binary_.c_str(), &actions, nullptr, arguments.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The child has its own copies. If the test kept output[1] open, reading from a dead game
        // would wait forever instead of ending.
        close(input[0]);
        close(output[1]);
        if (spawned != 0)
            throw std::runtime_error("cannot start " + binary_.string());
        // The streams take over the descriptors, so fclose in the destructor is what closes them.
        in_ = fdopen(input[1], "w");
        out_ = fdopen(output[0], "r");
    }
    ~GameProcess() {
        if (in_)
            fclose(in_);
        if (out_)
            fclose(out_);
        // After killNow the id is -1, and kill with -1 would signal every process the user may
        // signal, so the check is essential. Waiting afterwards keeps the dead child from
        // lingering as a zombie.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The exchange is strictly one line out and one line back. Without the flush the command would
    // stay in the buffer while getline waits for its answer.
    json ask(const std::string& line) {
        fprintf(in_, "%s\n", line.c_str());
        fflush(in_);
        char* text = nullptr;
        size_t size = 0;
        const ssize_t read = getline(&text, &size, out_);
        std::string answer = read > 0 ? std::string(text, static_cast<std::size_t>(read)) : std::string();
        free(text);
        // Nothing read means the game has ended or closed its output. The exception names the
        // command, which says more than a JSON error would.
        if (answer.empty())
            throw std::runtime_error("no answer to '" + line + "'");
        return json::parse(answer);
    }
    // Kills the process at once and returns how it ended.
    int killNow() {
        kill(pid_, SIGKILL);
        int status = 0;
        // Waits until the process is really gone, so that its record file can be opened afterwards
        // without the game still holding it.
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

private:
    std::filesystem::path binary_;
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
};

TEST(GameRecordProcess, AGameKilledMidwayLeavesItsRecordMarkedUnfinished) {
    testsupport::ScratchFolder folder;
    std::vector<int> called;
    {
        GameProcess game(folder.path(), {"--scene", "2", "--seed", "8"});
        for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
            game.ask(fmt::format("set {} 1", key));
        game.ask("advance 15");
        // Read just before the kill with no command between, so the record should hold exactly
        // these calls.
        called = game.ask("inspect GameController").at("state").at("newValues").get<std::vector<int>>();
        const int status = game.killNow();
        // Makes sure that the signal ended the process. A normal exit could have completed the
        // record on the way out and the test would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    // Ensures that there were calls to lose; two empty lists would also compare equal.
    ASSERT_GE(called.size(), 3u);
    RecordStore store;
    // A store in the test's own process opens the file the dead game left, so only what had
    // reached the file can be found.
    ASSERT_TRUE(store.open(folder / "records.sqlite3"));
    const auto records = store.recent(5);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].finished);
    EXPECT_FALSE(records[0].breakdown);
    std::vector<int> recorded;
    for (const CallRecord& call : records[0].calls)
        recorded.push_back(call.number);
    EXPECT_EQ(recorded, called);
    EXPECT_EQ(
        Statistics::Compute(records, store.folded(), store.dailyResults(), "2027-05-01", 0, 0).unfinished, 1);
}

TEST(GameRecordProcess, TheDailyGameIsTheSameOnEveryMachineOnTheSameDate) {
    auto dailyGame = [](const std::string& date, std::uint64_t sharedSeed) {
        testsupport::ScratchFolder folder;
        GameProcess game(folder.path(), {"--scene", "1", "--seed", std::to_string(sharedSeed)});
        game.ask("date " + date);
        game.ask("set howtoplay 1");
        game.ask("advance 1.5");
        game.ask("tap dailyGameTile");
        game.ask("advance 1");
        const json state = game.ask("inspect GameController").at("state");
        EXPECT_EQ(state.at("gameType"), "SingleCardHard");
        return std::make_pair(state.at("gameSeed").get<std::uint64_t>(), state.at("boardValues"));
    };
    // Two data folders and two differently seeded processes: the date alone decides the game.
    const auto first = dailyGame("2027-05-01", 1);
    const auto second = dailyGame("2027-05-01", 2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.first, DailyGame::Seed("2027-05-01"));
    const auto nextDay = dailyGame("2027-05-02", 1);
    EXPECT_NE(nextDay.first, first.first);
    EXPECT_NE(nextDay.second, first.second);
}

// A finished record made by hand: `daubs` are (number, seconds since the call, verdict), claims
// are counts of patterns (0: a wrong claim).
GameRecord handMade(Gametype mode, const std::string& date, int total, std::vector<int> claims = {},
                    std::vector<std::tuple<int, double, std::string>> daubs = {},
                    RecordKind kind = RecordKind::Normal) {
    GameRecord record;
    record.mode = mode;
    record.date = date;
    record.startedAt = date + " 10:00:00";
    record.kind = kind;
    // One fixed card whose number at index 12, the free centre, is 23. The statistics test relies
    // on that and on 49 and 50 being absent from it.
    record.cards = {
        {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 41, 42, 43, 44, 45}};
    // A wrong daub gets no time since the call, whatever number was passed for it.
    for (const auto& [number, since, verdict] : daubs)
        record.daubs.push_back({number, 0, 0,
                                verdict == "wrong" ? std::nullopt : std::optional<double>(since), 0, verdict,
                                false});
    // Only the number of patterns counts here, so a claim of 2 simply holds the same name twice.
    for (int patterns : claims) {
        ClaimRecord claim;
        claim.wrong = patterns == 0;
        claim.patterns.assign(static_cast<std::size_t>(patterns), "row 0");
        record.claims.push_back(claim);
    }
    ScoreBreakdown breakdown;
    breakdown.total = total;
    // The bonus follows from the total: 4500 makes a blackout game and 900 does not. A caller that
    // wants no blackout must stay below 2000.
    breakdown.blackoutBonus = total >= 2000 ? ScoreBreakdown::BlackoutPoints : 0;
    record.breakdown = breakdown;
    record.finished = true;
    return record;
}

TEST(GameStatistics, FiguresOfAHandMadeHistory) {
    // Newest first, as the store answers.
    GameRecord last = handMade(Gametype::SingleCardEasy, "2027-05-03", 900, {1, 0},
                               {{2, 1.0, "timely"}, {3, 2.0, "earlier"}, {50, 0, "wrong"}});
    last.calls = {{2, 0}, {23, 3}, {3, 6}, {13, 9}, {49, 12}}; // 23 is the free centre, 49 is not on the card
    // A default record counts as unfinished, so it may add to that figure alone and not to games,
    // averages or the chart.
    GameRecord killed;
    killed.mode = Gametype::SingleCardEasy;
    const std::vector<GameRecord> history{
        last,
        killed,
        handMade(Gametype::SingleCardEasy, "2027-05-02", 300, {0, 0}, {{4, 3.0, "timely"}}),
        handMade(Gametype::DualCardHard, "2027-05-02", 4500, {2, 1}, {}, RecordKind::Daily),
        handMade(Gametype::SingleCardEasy, "2027-05-01", -100),
    };
    std::array<FoldedTotals, 4> folded{};
    // Totals of older games that are no longer kept one by one: two games with a sum of 1000, a
    // best of 700, three patterns, four wrong daubs and one wrong claim. They must be added to the
    // figures from the history.
    folded[0] = {2, 1000, 700, 3, 0, 4, 1};
    const std::map<std::string, int, std::less<>> daily{{"2027-05-01", 10}, {"2027-05-02", 4500}};

    const Statistics stats = Statistics::Compute(history, folded, daily, "2027-05-03", 900, 4500);
    const Statistics::Mode& easy = stats.modes[0];
    EXPECT_EQ(easy.games, 5);
    EXPECT_EQ(easy.best, 900);
    // Two folded games and three from the history: 2100 / 5 = 420. The negative total counts like
    // any other, and the killed game is left out of both the sum and the count.
    EXPECT_DOUBLE_EQ(easy.average, (1000 + 900 + 300 - 100) / 5.0);
    EXPECT_EQ(easy.patterns, 3 + 1);
    EXPECT_EQ(easy.wrongDaubs, 4 + 1);
    // One folded, one from the newest game and two from the game of 300.
    EXPECT_EQ(easy.wrongClaims, 1 + 1 + 2);
    const Statistics::Mode& dualHard = stats.modes[3];
    EXPECT_EQ(dualHard.games, 1);
    // The game of 4500 passes the 2000 limit of handMade, so it carries the bonus that marks a
    // blackout.
    EXPECT_EQ(dualHard.blackouts, 1);
    EXPECT_EQ(dualHard.patterns, 3);
    EXPECT_EQ(stats.modes[1].games, 0);
    EXPECT_EQ(stats.unfinished, 1);

    // The charts run oldest to newest over the finished games; a game without called daubs has no
    // reaction time.
    ASSERT_EQ(stats.chart.size(), 4u);
    EXPECT_EQ(stats.chart.front().total, -100);
    EXPECT_FALSE(stats.chart.front().reaction);
    EXPECT_EQ(stats.chart.back().total, 900);
    // The mean of 1.0 and 2.0. The wrong daub has no time and must not pull it down.
    EXPECT_DOUBLE_EQ(*stats.chart.back().reaction, 1.5);
    ASSERT_TRUE(stats.chart[2].reaction);
    EXPECT_DOUBLE_EQ(*stats.chart[2].reaction, 3.0);

    // Called, on the card and never daubed: 13 only (2 and 3 were daubed, 23 is the free centre,
    // 49 is not on the card).
    EXPECT_EQ(stats.missed, (std::vector<std::pair<int, int>>{{13, 0}}));
    // The first and second of May are in the daily results and the third is not, so counting
    // starts at the second and gives 2.
    EXPECT_EQ(stats.dailyStreak, 2) << "today's daily game is still to play: the streak runs to yesterday";
    EXPECT_FALSE(stats.todayDaily);
    EXPECT_EQ(stats.json().at("modes").at("SingleCardEasy").at("average"), 420.0);
}

TEST(GameStatistics, TheDailyStreakCountsDaysInARow) {
    // A streak is counted back from today, or from yesterday when today has no result yet. One
    // missing day ends it: with only the first of January played, it is 0 on the third.
    const struct {
        std::vector<std::string> played;
        const char* today;
        int streak;
    } cases[] = {
        {{}, "2027-03-01", 0},
        {{"2027-03-01"}, "2027-03-01", 1},
        {{"2027-02-28", "2027-03-01"}, "2027-03-01", 2},               // across a month's end
        {{"2028-02-28", "2028-02-29", "2028-03-01"}, "2028-03-01", 3}, // a leap day
        {{"2026-12-31", "2027-01-01"}, "2027-01-02", 2},               // today still to play
        {{"2027-01-01"}, "2027-01-03", 0},                             // a day missed
        {{"2027-01-01", "2027-01-03"}, "2027-01-03", 1},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.today);
        std::map<std::string, int, std::less<>> results;
        // The score is the same throughout, because only the dates decide a streak.
        for (const auto& date : entry.played)
            results.emplace(date, 100);
        EXPECT_EQ(DailyGame::Streak(results, entry.today), entry.streak);
    }
}

// The stored best of the day belongs to the date it was saved on: on a new day the statistics
// show no best today until a game ends.
TEST(GameStatistics, TodaysBestIsTheBestOfTheDateItWasStoredOn) {
    testsupport::ScratchFolder folder;
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    ASSERT_TRUE(settings.open(folder / "settings.sqlite3"));
    RecordStore::instance().open(folder / "records.sqlite3");
    settings.setInt("TodayBestScore", 800);
    settings.setInt("AllTimeBestScore", 1200);
    settings.setString("LastSavedDate", "2027-05-01");
    for (const auto& [date, best] : {std::pair{"2027-05-01", 800}, std::pair{"2027-05-02", 0}}) {
        SCOPED_TRACE(date);
        engine::Clock::setDateOverride(date);
        const Statistics stats = Statistics::FromStores();
        EXPECT_EQ(stats.todayBest, best);
        EXPECT_EQ(stats.allTimeBest, 1200);
    }
    engine::Clock::setDateOverride(std::nullopt);
    RecordStore::instance().close();
    settings.close();
}

class RecordFile : public ::testing::Test {
protected:
    RecordFile() { engine::Log::clearRecent(); }
    std::filesystem::path file() const { return folder / "records.sqlite3"; }
    // Deals and finishes a game in `store`.
    static GameRecord play(RecordStore& store, Gametype mode, const std::string& date, int total,
                           RecordKind kind = RecordKind::Normal) {
        // The ready-made record is already finished, so its end is taken off before begin and put
        // back before finish, as in a real game. It is returned because the store may change it,
        // for instance turning a repeated daily game into practice.
        GameRecord record = handMade(mode, date, total, {1}, {{2, 1.0, "timely"}}, kind);
        record.finished = false;
        const auto breakdown = record.breakdown;
        record.breakdown.reset();
        store.begin(record);
        record.breakdown = breakdown;
        store.finish(record);
        return record;
    }
    testsupport::ScratchFolder folder;
};

TEST_F(RecordFile, AStoreOpenedOnAnotherFileWritesThere) {
    RecordStore store;
    ASSERT_TRUE(store.open(file()));
    play(store, Gametype::SingleCardEasy, "2027-05-01", 10);
    ASSERT_TRUE(store.open(folder / "other.sqlite3"));
    play(store, Gametype::DualCardHard, "2027-05-02", 20);
    const auto records = store.recent(5);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mode, Gametype::DualCardHard);
    EXPECT_TRUE(records[0].finished);
    EXPECT_EQ(records[0].total(), 20);
    RecordStore first;
    ASSERT_TRUE(first.open(file()));
    const auto kept = first.recent(5);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].mode, Gametype::SingleCardEasy);
    EXPECT_EQ(kept[0].total(), 10);
}

// The text a record is stored as is joined from parts kept since the last write: whatever changed
// in between, in place or at the end of a list, and whichever record comes next, it is the dump of
// the whole record.
TEST(RecordBodyText, IsTheDumpOfTheWholeRecordAfterEveryChange) {
    GameRecord record = handMade(Gametype::DualCardEasy, "2027-05-01", 0);
    record.finished = false;
    record.breakdown.reset();
    record.ballOrder = {12, 40, 3, 71, 5};
    record.cards.push_back(record.cards.front());
    const struct {
        const char* change;
        std::function<void(GameRecord&)> make;
    } changes[] = {
        {"dealt", [](GameRecord&) {}},
        {"its id", [](GameRecord& r) { r.id = 7; }},
        {"a call",
         [](GameRecord& r) {
             r.calls.push_back({12, 0});
         }},
        {"a call at a fraction of a second",
         [](GameRecord& r) {
             r.calls.push_back({40, 3.0166666666666666});
         }},
        {"a call's time changed in place", [](GameRecord& r) { r.calls[0].time = 0.5; }},
        {"a timely daub",
         [](GameRecord& r) {
             r.daubs.push_back({12, 1, 0.7, 0.2, 100, "timely", false});
         }},
        {"a wrong daub",
         [](GameRecord& r) {
             r.daubs.push_back({3, 0, 1.2, std::nullopt, -50, "wrong", false});
         }},
        {"a daub's verdict changed in place", [](GameRecord& r) { r.daubs[0].verdict = "late"; }},
        {"a claim",
         [](GameRecord& r) {
             r.claims.push_back({0, 1.5, {"row 0"}, 500, false});
         }},
        {"a later pattern of that claim",
         [](GameRecord& r) {
             r.claims.back().patterns.push_back("corners");
             r.claims.back().points += 500;
         }},
        {"a powerup named with quotes",
         [](GameRecord& r) {
             r.powerups.push_back({"free \"daub\"\n", 2});
         }},
        {"the extra time", [](GameRecord& r) { r.extraTime = true; }},
        {"a daub taken off", [](GameRecord& r) { r.daubs.pop_back(); }},
        {"the start time changed", [](GameRecord& r) { r.startedAt = "2027-05-01 23:59:59"; }},
        {"finished as practice",
         [](GameRecord& r) {
             r.finished = true;
             r.kind = RecordKind::Practice;
             r.breakdown = ScoreBreakdown::Of(600, 500, 1, 0, false);
         }},
        {"its breakdown changed", [](GameRecord& r) { r.breakdown->total = 2600; }},
        {"another record",
         [](GameRecord& r) { r = handMade(Gametype::SingleCardHard, "2027-05-02", 300, {1}); }},
        {"an empty record", [](GameRecord& r) { r = GameRecord{}; }},
    };
    RecordBody body;
    for (const auto& entry : changes) {
        SCOPED_TRACE(entry.change);
        entry.make(record);
        EXPECT_EQ(body.text(record), RecordJson(record).dump());
    }
}

// The recorder writes the events of a frame together at its update, and at once when the app
// leaves the foreground or loses the focus, or the screen goes: a daub made between two frames is
// stored by the next frame's end, or as soon as one of those happens.
TEST(GameRecorderWrites, AFramesEventsAreStoredByItsEndOrAtOnceWhenTheAppLeavesOrTheScreenGoes) {
    enum class Then { NextFrame, Background, FocusLost, ScreenGone };
    const struct {
        const char* name;
        Then then;
    } cases[] = {{"the next frame", Then::NextFrame},
                 {"the app in the background", Then::Background},
                 {"the focus lost", Then::FocusLost},
                 {"the screen gone", Then::ScreenGone}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::ScratchFolder folder;
        auto& store = RecordStore::instance();
        store.open(folder / "records.sqlite3");
        const auto storedDaubs = [&store] {
            const auto records = store.recent(1);
            return records.empty() ? std::size_t{0} : records[0].daubs.size();
        };
        {
            GameScreen screen(Gametype::SingleCardEasy);
            auto& recorder = screen.engine.sceneRoot().createChild("Recorder").addComponent<GameRecorder>();
            CellData& cell = screen.runToBallOnCard();
            ASSERT_NE(recorder.record().id, 0);
            cell.OnClick(); // between two frames
            ASSERT_EQ(recorder.record().daubs.size(), 1u);
            EXPECT_EQ(storedDaubs(), 0u) << "written once at the frame's end";
            switch (test.then) {
            case Then::NextFrame:
                screen.runFrames(1);
                break;
            case Then::Background:
                recorder.onApplicationPause(true);
                break;
            case Then::FocusLost:
                recorder.onApplicationFocus(false);
                break;
            case Then::ScreenGone:
                break;
            }
            if (test.then != Then::ScreenGone) {
                EXPECT_EQ(storedDaubs(), 1u);
            }
        }
        EXPECT_EQ(storedDaubs(), 1u);
        store.close();
    }
}

TEST_F(RecordFile, RecordsSurviveAReopenAndOnlyTheFirstFinishedDailyAttemptScores) {
    {
        // The inner block destroys this store before the file is opened again, so the later reads
        // cannot come from its memory.
        RecordStore store;
        ASSERT_TRUE(store.open(file()));
        EXPECT_EQ(play(store, DailyGame::Mode, "2027-05-01", 700, RecordKind::Daily).kind, RecordKind::Daily);
        // The second attempt has the higher total and still becomes practice. The first finished
        // one stands, which is why the daily results keep 700 and not 2500.
        EXPECT_EQ(play(store, DailyGame::Mode, "2027-05-01", 2500, RecordKind::Daily).kind,
                  RecordKind::Practice);
        play(store, Gametype::DualCardEasy, "2027-05-01", 300);
    }
    RecordStore reopened;
    ASSERT_TRUE(reopened.open(file()));
    const auto records = reopened.recent(10);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].mode, Gametype::DualCardEasy);
    EXPECT_EQ(records[1].kind, RecordKind::Practice);
    EXPECT_EQ(records[2].kind, RecordKind::Daily);
    EXPECT_TRUE(records[2].finished);
    EXPECT_EQ(records[2].total(), 700);
    EXPECT_EQ(records[2].daubs.size(), 1u);
    EXPECT_EQ(reopened.dailyResults(), (std::map<std::string, int, std::less<>>{{"2027-05-01", 700}}));
}

// A daily attempt is the day's from its deal: abandoned or killed part-way, it keeps the score it
// reached and the next attempt is practice, so an attempt cannot be retried by dropping it.
TEST_F(RecordFile, AnAbandonedDailyAttemptIsTheDaysAttemptAtTheStateItReached) {
    RecordStore store;
    ASSERT_TRUE(store.open(file()));
    GameRecord abandoned;
    abandoned.mode = DailyGame::Mode;
    abandoned.date = "2027-05-01";
    abandoned.kind = RecordKind::Daily;
    store.begin(abandoned);
    EXPECT_EQ(abandoned.kind, RecordKind::Daily);
    abandoned.daubs.push_back({7, 0, 1.0, 0.5, 200, "timely", false});
    abandoned.claims.push_back({0, 2.0, {"row 0"}, 500, false});
    abandoned.daubs.push_back({9, 0, 3.0, std::nullopt, -50, "wrong", false});
    store.update(abandoned);
    EXPECT_EQ(store.dailyResults(), (std::map<std::string, int, std::less<>>{{"2027-05-01", 650}}));

    // The retry plays better and finishes: practice, and the day's score stays.
    RecordStore reopened;
    ASSERT_TRUE(reopened.open(file()));
    EXPECT_EQ(play(reopened, DailyGame::Mode, "2027-05-01", 4000, RecordKind::Daily).kind,
              RecordKind::Practice);
    EXPECT_EQ(reopened.dailyResults(), (std::map<std::string, int, std::less<>>{{"2027-05-01", 650}}));
    // Another date has its own attempt, whose end (the record, its daily score) is one
    // transaction that logs no failure.
    engine::Log::clearRecent();
    EXPECT_EQ(play(reopened, DailyGame::Mode, "2027-05-02", 900, RecordKind::Daily).kind, RecordKind::Daily);
    EXPECT_EQ(reopened.dailyResults().at("2027-05-02"), 900);
    EXPECT_FALSE(engine::Log::contains(engine::Log::Level::Error, ""));
    EXPECT_FALSE(engine::Log::contains(engine::Log::Level::Warning, ""));
}

// A first launch killed while it made the schema leaves some empty tables and no version: the next
// start takes the file as new instead of moving it aside as damaged. A file with our table names
// but rows in them is not ours to empty.
TEST_F(RecordFile, AHalfMadeSchemaIsTakenAsNewAndTheSchemaIsMadeWhole) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "with a row" : "empty");
        testsupport::ScratchFolder caseFolder;
        const auto records = caseFolder / "records.sqlite3";
        sqlite3* half = nullptr;
        sqlite3_open(records.c_str(), &half);
        sqlite3_exec(half, "CREATE TABLE games (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT)", nullptr,
                     nullptr, nullptr);
        if (filled)
            sqlite3_exec(half, "INSERT INTO games (body) VALUES ('theirs')", nullptr, nullptr, nullptr);
        sqlite3_close(half);
        engine::Log::clearRecent();
        RecordStore store;
        EXPECT_TRUE(store.open(records));
        EXPECT_EQ(engine::Log::contains(engine::Log::Level::Error, "moved it aside"), filled);
        play(store, Gametype::SingleCardEasy, "2027-05-01", 10);
        EXPECT_EQ(store.recent(5).size(), 1u);
    }
}

// In a folder that cannot be written the records file is read: the statistics count its games,
// and the games of this run are kept in memory beside them.
TEST_F(RecordFile, AFileThatCannotBeWrittenIsReadAndItsGamesCount) {
    {
        RecordStore store;
        ASSERT_TRUE(store.open(file()));
        play(store, Gametype::SingleCardEasy, "2027-05-01", 10);
        play(store, Gametype::SingleCardHard, "2027-05-01", 20);
    }
    const auto before = std::filesystem::file_size(file());
    {
        testsupport::RestrictedSqliteVfs readOnly(testsupport::RestrictedSqliteVfs::Restriction::ReadOnly);
        RecordStore store;
        EXPECT_FALSE(store.open(file()));
        EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Error, "its games are read"));
        EXPECT_EQ(store.summaries().size(), 2u);
        play(store, Gametype::DualCardEasy, "2027-05-02", 30);
        EXPECT_EQ(store.recent(5).size(), 3u);
    }
    EXPECT_EQ(std::filesystem::file_size(file()), before);
    RecordStore again;
    ASSERT_TRUE(again.open(file()));
    EXPECT_EQ(again.recent(5).size(), 2u);
}

// Folding twice (games past the kept ones, then more of them) keeps each mode's all-time best
// and adds up its sums.
TEST_F(RecordFile, FoldingTwiceKeepsEachModesBest) {
    RecordStore store;
    ASSERT_TRUE(store.open(file()));
    store.keptGames = 1;
    play(store, Gametype::SingleCardHard, "2027-05-01", 900);
    play(store, Gametype::SingleCardHard, "2027-05-01", 100); // folds the 900
    play(store, Gametype::SingleCardHard, "2027-05-02", 300); // folds the 100
    play(store, Gametype::SingleCardEasy, "2027-05-02", 50);  // folds the 300
    const FoldedTotals hard = store.folded()[1];
    EXPECT_EQ(hard.games, 3);
    EXPECT_EQ(hard.totalSum, 1300);
    EXPECT_EQ(hard.best, 900);
    EXPECT_EQ(store.folded()[0].games, 0);
}

TEST_F(RecordFile, GamesPastTheKeptOnesAreFoldedIntoTheirModesTotals) {
    RecordStore store;
    ASSERT_TRUE(store.open(file()));
    // Six games are begun below, so the three oldest have to go: the two finished hard ones and
    // the unfinished one, leaving the three easy ones.
    store.keptGames = 3;
    play(store, Gametype::SingleCardHard, "2027-05-01", 100);
    play(store, Gametype::SingleCardHard, "2027-05-01", 900);
    GameRecord unfinished;
    unfinished.mode = Gametype::SingleCardHard;
    store.begin(unfinished); // killed: dropped when folded, with no total to keep
    for (int i = 0; i < 3; ++i)
        play(store, Gametype::SingleCardEasy, "2027-05-02", 50);
    EXPECT_EQ(store.recent(10).size(), 3u);
    // The totals are indexed by mode, with SingleCardHard at 1. 100 + 900 gives the sum of 1000,
    // and one pattern from each game gives 2.
    const FoldedTotals hard = store.folded()[1];
    EXPECT_EQ(hard.games, 2);
    EXPECT_EQ(hard.totalSum, 1000);
    EXPECT_EQ(hard.best, 900);
    EXPECT_EQ(hard.patterns, 2);
    // From the summary columns, as the statistics page reads them.
    const auto last = store.lastFinished();
    ASSERT_TRUE(last);
    // The last finished game is passed by pointer into the optional, so it must stay alive for the
    // length of the call.
    const Statistics stats =
        Statistics::Compute(store.summaries(), &*last, store.folded(), {}, "2027-05-02", 0, 0);
    EXPECT_EQ(stats.modes[0].patterns, 3);
    EXPECT_EQ(stats.chart.size(), 3u);
    ASSERT_TRUE(stats.chart.back().reaction);
    EXPECT_DOUBLE_EQ(*stats.chart.back().reaction, 1.0);
    // These two games exist only in the folded totals now, and their average of 1000 / 2 = 500 can
    // still be worked out from them.
    EXPECT_EQ(stats.modes[1].games, 2);
    EXPECT_DOUBLE_EQ(stats.modes[1].average, 500);
    EXPECT_EQ(stats.modes[0].games, 3);
}

TEST_F(RecordFile, ADamagedFileIsMovedAsideAndAFreshOneStarted) {
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"not a database", std::string(4096, 'x')},
        {"another program's tables", ""},
    };
    for (const auto& entry : damaged) {
        SCOPED_TRACE(entry.name);
        // A folder for each case, so that the file moved aside in the first is not mistaken for
        // one from the second.
        testsupport::ScratchFolder caseFolder;
        const auto records = caseFolder / "records.sqlite3";
        // Empty bytes select the second case: a valid SQLite file with a table that the records do
        // not use. It opens without error, so the store has to look at its contents to refuse it.
        if (entry.bytes.empty()) {
            sqlite3* other = nullptr;
            sqlite3_open(records.c_str(), &other);
            sqlite3_exec(other, "CREATE TABLE scores (x)", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        } else {
            // The unnamed stream is closed at the end of this statement, so the bytes are in the
            // file before the store opens it.
            std::ofstream(records, std::ios::binary) << entry.bytes;
        }
        engine::Log::clearRecent();
        RecordStore store;
        // Opening succeeds even so, because a new file takes the damaged one's place.
        EXPECT_TRUE(store.open(records));
        EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Error, "moved it aside"));
        bool aside = false;
        // Only the start of the name is fixed, so the folder is searched instead of asking for one
        // exact file.
        for (const auto& found : std::filesystem::directory_iterator(caseFolder.path()))
            aside = aside || found.path().filename().string().starts_with("records.sqlite3.corrupt-");
        EXPECT_TRUE(aside);
        // Shows that the new file takes records, not merely that it could be opened.
        play(store, Gametype::SingleCardEasy, "2027-05-01", 10);
        EXPECT_EQ(store.recent(5).size(), 1u);
    }
}

TEST_F(RecordFile, AFileThatCannotBeOpenedIsLeftAloneAndRecordsLiveInMemory) {
    std::filesystem::create_directory(file()); // a folder where the file should be
    RecordStore store;
    // Unlike a damaged file, what cannot be opened is not moved, and the result tells the caller
    // that nothing will be kept on disk.
    EXPECT_FALSE(store.open(file()));
    EXPECT_TRUE(std::filesystem::is_directory(file()));
    // After a failed open the same calls must still work, so a game can be played and listed
    // without a file.
    play(store, Gametype::SingleCardEasy, "2027-05-01", 10);
    EXPECT_EQ(store.recent(5).size(), 1u);
}
} // namespace
