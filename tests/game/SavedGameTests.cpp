// A game in play survives the process being killed: the next launch offers it on the menu and
// resumes it, paused, where it stood.
#include "app/Scenes.h"
#include "core/GameServices.h"
#include "core/GameSnapshot.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/Sqlite.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "powerups/PowerupAvailability.h"
#include "rules/PowerupType.h"
#include "saving/SavedGameStore.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;

// The game binary of this build, started as a child process.
class GameProcess : public testsupport::GameProcess {
public:
    explicit GameProcess(const std::vector<std::string>& arguments)
        : testsupport::GameProcess(BINGO_GAME_BINARY, arguments) {}
};

namespace {

// One call of a ball takes its 0.65 s entrance and 3 s on the ball clock.
constexpr double callSeconds = 3.65;

// The tree paths of the card cells: [card][row * 5 + column].
std::vector<std::vector<std::string>> cellPaths(GameProcess& game) {
    std::vector<std::vector<std::string>> paths(2, std::vector<std::string>(25));
    const json answer = game.send("tree");
    std::vector<json> pending(answer.at("tree").begin(), answer.at("tree").end());
    while (!pending.empty()) {
        const json node = pending.back();
        pending.pop_back();
        const std::string name = node.at("name");
        if (name.size() == 5 && name[0] == '(' && name[2] == ',') {
            const std::string path = node.at("path");
            const std::size_t card = path.find("Card2") != std::string::npos ? 1 : 0;
            paths[card][static_cast<std::size_t>((name[1] - '0') * 5 + (name[3] - '0'))] = path;
        }
        if (node.contains("children"))
            for (const json& child : node["children"])
                pending.push_back(child);
    }
    return paths;
}

// Taps up to `most` unmarked cells of card `card` whose numbers have been called.
void daubCalled(GameProcess& game, std::size_t card, int most) {
    const auto paths = cellPaths(game);
    const json state = game.inspect("GameController");
    const std::vector<int> called = state.at("newValues");
    const json& cells = state.at("cards").at(card);
    int daubed = 0;
    for (std::size_t i = 0; i < 25 && daubed < most; ++i) {
        const int value = cells[i].at("value");
        if (cells[i].at("occupied") || std::find(called.begin(), called.end(), value) == called.end())
            continue;
        ASSERT_EQ(game.send("tap " + paths[card][i]).value("ok", false), true) << paths[card][i];
        ++daubed;
    }
}

// Plays on until a daub has scored on card `card`, then daubs up to `most` called numbers of it.
void playUntilDaubed(GameProcess& game, std::size_t card, int most) {
    const int before = game.inspect("GameController").at("score");
    for (int tries = 0; tries < 30 && game.inspect("GameController").at("score") == before; ++tries) {
        game.send("advance 2");
        daubCalled(game, card, most);
    }
}

// What must come back after a kill, as the game showed it.
struct Seen {
    json game;
    json clock;
    json marks; // every cell's daub and star marks as drawn, and whether it takes taps
};

json markLooks(GameProcess& game) {
    json looks = json::array();
    for (const auto& card : cellPaths(game))
        for (const std::string& path : card) {
            if (path.empty())
                continue;
            const json cell = game.send("tree " + path).at("tree").at("children").at(0);
            json look{{"cell", path}, {"interactable", cell.value("interactable", false)}};
            for (const json& part : cell.at("children"))
                if (part.at("name") == "Daub" || part.at("name") == "Star")
                    look[part.at("name").get<std::string>()] = {part.at("active"), part.value("sprite", "")};
            looks.push_back(look);
        }
    return looks;
}

Seen look(GameProcess& game) {
    return {game.inspect("GameController"), game.inspect("Timer"), markLooks(game)};
}

bool shownIn(GameProcess& game, std::string_view path) {
    const json answer = game.send("tree " + std::string(path));
    return answer.value("ok", false) && answer.at("tree").value("active", false);
}

// Launches on `folder`, waits for the menu and resumes the offered game.
Seen resumeIn(GameProcess& game) {
    game.send("advance 4");
    EXPECT_TRUE(shownIn(game, "resumeOfferPopup"));
    game.send("tap ResumeBtn");
    game.send("advance 0.5");
    return look(game);
}

void expectSameGame(const Seen& before, const Seen& after, double clockSlack) {
    for (const char* field :
         {"gameType",        "boardValues",     "newValues",        "numberCount",    "currentNumber",
          "cards",           "score",           "bingoScore",       "bingoCount",     "wrongDaubCount",
          "wrongBingoCount", "Hcleared",        "Vcleared",         "rightDiag",      "leftDiag",
          "corners",         "firstHcleared",   "firstVcleared",    "secondHcleared", "secondVcleared",
          "allCells",        "FirstBoardCells", "secondBoardCells", "atSecondBoard"})
        EXPECT_EQ(after.game.at(field), before.game.at(field)) << field;
    EXPECT_EQ(after.marks, before.marks);
    // The clocks stand where they were at the last save, at most one call before the kill.
    const double left = before.clock.at("totalTime");
    const double resumed = after.clock.at("totalTime");
    EXPECT_GE(resumed, left - 0.05);
    EXPECT_LE(resumed, left + clockSlack);
    EXPECT_EQ(after.clock.at("timerVideoWatched"), before.clock.at("timerVideoWatched"));
}

// Writes what `game` shows to BINGO_SCREENSHOT_DIR as `<name>.png`, when that names a folder.
void screenshot(GameProcess& game, const std::string& name) {
    if (const char* folder = std::getenv("BINGO_SCREENSHOT_DIR"); folder && *folder)
        game.send("screenshot " + (std::filesystem::path(folder) / (name + ".png")).string());
}

std::vector<std::string> arguments(const testsupport::ScratchFolder& folder, std::vector<std::string> more) {
    std::vector<std::string> all{"--data-dir", folder.path().string()};
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

} // namespace

// Killed at random moments of play, in each mode and state worth keeping; the next launch
// resumes the same cards, calls, score and marks, on the pause page.
TEST(SavedGame, AKilledGameResumesWhereItWas) {
    struct Case {
        const char* name;
        const char* mode;
        bool pauseFirst;
        bool secondCard;
    };
    const std::vector<Case> cases{
        {"single easy in play", "single-easy", false, false},
        {"single hard after a pause", "single-hard", true, false},
        {"dual easy on the second card", "dual-easy", false, true},
        {"dual hard in play", "dual-hard", false, false},
    };
    std::mt19937 moments(20261224);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder folder;
        Seen before;
        {
            GameProcess first(arguments(folder, {"--seed", "7", "--scene", "2", "--mode", c.mode}));
            first.send("advance 8");
            playUntilDaubed(first, 0, 3);
            if (c.secondCard) {
                first.send("tap card2_Btn");
                first.send("advance 1.2");
                playUntilDaubed(first, 1, 2);
            } else {
                first.send("tap singleCardBingoBtn"); // a claim, mostly a wrong one
                first.send("advance 1.2");
            }
            if (c.pauseFirst)
                first.send("key back");
            std::uniform_int_distribution<int> frames(1, 300);
            first.send("frames " + std::to_string(frames(moments)));
            before = look(first);
            screenshot(first, std::string("saved_game_before_kill_") + c.mode);
            ASSERT_TRUE(first.killHard());
        }
        ASSERT_FALSE(before.game.at("newValues").empty());
        ASSERT_GT(before.game.at("score").get<int>(), 0); // the daubs counted: there are marks to keep
        GameProcess second(arguments(folder, {}));
        const Seen after = resumeIn(second);
        screenshot(second, std::string("saved_game_after_resume_") + c.mode);
        expectSameGame(before, after, c.pauseFirst ? 0.05 : callSeconds);
        EXPECT_TRUE(shownIn(second, "pausePanel"));
        EXPECT_FALSE(after.game.at("startNumber"));
        EXPECT_EQ(after.game.at("atSecondBoard"), c.secondCard);

        // Resume goes on with the same ball order.
        second.send("tap ResumeBtn");
        second.send("advance 0.5");
        screenshot(second, std::string("saved_game_resumed_playing_") + c.mode);
        second.send("advance 3.5");
        const json going = second.inspect("GameController");
        const std::vector<int> order = going.at("boardValues");
        const std::vector<int> calls = going.at("newValues");
        ASSERT_GT(calls.size(), before.game.at("newValues").size());
        EXPECT_TRUE(std::equal(calls.begin(), calls.end(), order.begin()));
        EXPECT_TRUE(going.at("startNumber"));
    }
}

// The clock reached zero and the extra-time offer is up when the process dies: it comes back with
// the offer, under the pause page, and stays at the offer after Resume.
TEST(SavedGame, AGameKilledAtTheExtraTimeOfferResumesAtTheOffer) {
    testsupport::ScratchFolder folder;
    Seen before;
    {
        GameProcess first(arguments(folder, {"--seed", "11", "--scene", "2"}));
        first.send("advance 126");
        ASSERT_TRUE(shownIn(first, "watchVideoPopup"));
        before = look(first);
        ASSERT_TRUE(first.killHard());
    }
    GameProcess second(arguments(folder, {}));
    const Seen after = resumeIn(second);
    expectSameGame(before, after, 0.05);
    EXPECT_TRUE(shownIn(second, "watchVideoPopup"));
    EXPECT_TRUE(shownIn(second, "pausePanel"));
    second.send("tap ResumeBtn");
    second.send("advance 3");
    EXPECT_TRUE(shownIn(second, "watchVideoPopup"));
    const json clock = second.inspect("Timer");
    EXPECT_FALSE(clock.at("startTimer"));
    EXPECT_EQ(clock.at("timerText"), "00:00");
    EXPECT_FALSE(clock.at("timerVideoWatched"));
    second.send("tap noThanksButton");
    second.send("advance 0.5");
    EXPECT_TRUE(shownIn(second, "gameOverPanel"));
}

// A resumed game is one game: counted once, announced once, finished once; and once it is over
// it is not offered again.
namespace {

// Waits up to ten seconds for the analytics queue file to hold the event `name`.
bool eventInQueueFile(const std::filesystem::path& queue, std::string_view name) {
    for (int tries = 0; tries < 1000; ++tries) {
        std::ostringstream listed;
        std::ostringstream errors;
        engine::AnalyticsClient::printQueue(queue, listed, errors);
        if (listed.str().find(name) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(SavedGame, AResumedGameCountsOnce) {
    testsupport::ScratchFolder folder;
    std::size_t callsBeforeKill = 0;
    auto named = [](const json& events, std::string_view prefix) {
        std::vector<std::string> names;
        for (const json& event : events)
            if (std::string name = event.at("name"); name.starts_with(prefix))
                names.push_back(name);
        return names;
    };
    {
        GameProcess first(arguments(folder, {"--seed", "5"}));
        first.send("set howtoplay 1");
        first.send("advance 4");
        first.send("tap playBtn");
        first.send("advance 10");
        EXPECT_EQ(first.send("get GameCount").at("int"), 1);
        callsBeforeKill = first.inspect("GameController").at("newValues").size();
        // Events wait in memory until the queue has opened on its worker (slow on a loaded
        // machine): the kill comes once the start event is in the file.
        EXPECT_TRUE(eventInQueueFile(folder / "analytics.sqlite3", "Bingo_Game_Start_1"));
        ASSERT_TRUE(first.killHard());
    }
    ASSERT_GT(callsBeforeKill, 0u);
    GameProcess second(arguments(folder, {}));
    resumeIn(second);
    EXPECT_EQ(second.send("get GameCount").at("int"), 1);
    second.send("tap EndNowBtn");
    second.send("tap EndNow_EndBtn");
    second.send("advance 2");
    ASSERT_TRUE(shownIn(second, "gameOverPanel"));
    EXPECT_EQ(second.send("get GameCount").at("int"), 1);
    EXPECT_EQ(second.send("get GamesPlayedToday").at("int"), 1);
    const json events = second.send("events").at("events");
    EXPECT_EQ(named(events, "Bingo_Game_Start_"), std::vector<std::string>{"Bingo_Game_Start_1"});
    EXPECT_EQ(named(events, "Bingo_Game_Finished_"), std::vector<std::string>{"Bingo_Game_Finished_1"});
    // One record, written on by both runs and finished once.
    const json records = second.send("records").at("records");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].at("finished").get<bool>());
    EXPECT_EQ(records[0].at("calls").size(), callsBeforeKill);
    second.send("scene 1");
    second.send("advance 1");
    EXPECT_FALSE(shownIn(second, "resumeOfferPopup"));
    EXPECT_EQ(second.inspect("ResumeOffer").at("offered"), false);
}

// A saved game that cannot be used is not offered; one that cannot be read is dropped with an
// error line, and the menu carries on.
TEST(SavedGame, AnUnusableSavedGameIsNotOffered) {
    struct Case {
        const char* name;
        const char* sql; // run on the saved game's file; null: the file is overwritten with junk
        const char* logLine;
    };
    const std::vector<Case> cases{
        {"not JSON", "UPDATE saved_game SET state = '{\"version\":1,'", "The saved game cannot be read"},
        {"a card too few", "UPDATE saved_game SET state = json_remove(state, '$.cards[0]')",
         "The saved game cannot be read"},
        {"older than a day", "UPDATE saved_game SET saved_at_ms = saved_at_ms - 25 * 3600 * 1000",
         "older than a day"},
        {"not a database", nullptr, "Saved game file"},
        // States no deal and no play can reach: each is discarded with its reason, not resumed.
        {"one number on every cell",
         "UPDATE saved_game SET state = json_set(state, '$.cards[0].values', "
         "json('[5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5,5]'))",
         "not one play can reach"},
        {"a score of minus a million", "UPDATE saved_game SET state = json_set(state, '$.score', -1000000)",
         "not one play can reach"},
        {"a ball clock that never runs out",
         "UPDATE saved_game SET state = json_set(state, '$.ballClock', 1e30)", "not one play can reach"},
        {"the ball order of another seed",
         "UPDATE saved_game SET state = json_set(state, '$.seed', json_extract(state, '$.seed') + 1)",
         "not one play can reach"},
        {"a card of 26 cells", "UPDATE saved_game SET state = json_set(state, '$.cards[0].values[#]', 1)",
         "The saved game cannot be read"},
        {"dated ten years ahead",
         "UPDATE saved_game SET saved_at_ms = saved_at_ms + 10 * 365 * 24 * 3600 * 1000", "dated ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchFolder folder;
        {
            GameProcess first(arguments(folder, {"--seed", "2", "--scene", "2"}));
            first.send("advance 10");
            ASSERT_TRUE(first.killHard());
        }
        const auto file = folder / SavedGameStore::fileName;
        if (c.sql) {
            sqlite3* opened = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &opened), SQLITE_OK);
            const engine::SqliteConnection db(opened);
            ASSERT_EQ(sqlite3_exec(db.get(), c.sql, nullptr, nullptr, nullptr), SQLITE_OK)
                << sqlite3_errmsg(db.get());
        } else {
            std::filesystem::remove(folder / (std::string(SavedGameStore::fileName) + "-wal"));
            std::ofstream(file, std::ios::trunc) << "this is not a database, it is a shopping list\n";
        }
        GameProcess second(arguments(folder, {}));
        second.send("advance 4");
        EXPECT_FALSE(shownIn(second, "resumeOfferPopup"));
        const json log = second.send("log");
        bool found = false;
        for (const json& line : log.at("lines"))
            found = found || line.dump().find(c.logLine) != std::string::npos;
        EXPECT_TRUE(found) << log.dump();
        // Nothing is offered at the next launch either, and a new game plays.
        second.send("tap playBtn");
        second.send("advance 1");
        EXPECT_EQ(second.finish(), 0);
        GameProcess third(arguments(folder, {}));
        third.send("advance 4");
        EXPECT_FALSE(shownIn(third, "resumeOfferPopup"));
    }
}

// The saved game's file is its own: another program's database at its place, or another
// database's live write-ahead log dropped beside it (which SQLite would replay into it), is moved
// aside with an error line, and a link there is not followed to write the file it points to.
TEST(SavedGame, AnotherProgramsFileOrLogIsMovedAsideAndALinkIsNotFollowed) {
    GameSnapshot snapshot;
    snapshot.score = 7;
    const auto movedAside = [](const std::filesystem::path& folder) {
        for (const auto& found : std::filesystem::directory_iterator(folder))
            if (found.path().filename().string().starts_with("saved-game.sqlite3.corrupt-"))
                return true;
        return false;
    };
    {
        SCOPED_TRACE("another program's database");
        testsupport::ScratchFolder folder;
        const auto file = folder / SavedGameStore::fileName;
        sqlite3* other = nullptr;
        sqlite3_open(file.c_str(), &other);
        sqlite3_exec(other, "CREATE TABLE scores (x); INSERT INTO scores VALUES (1)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(other);
        engine::Log::clearRecent();
        auto& store = SavedGameStore::instance();
        store.open(file);
        store.save(snapshot);
        store.waitForSaves(); // committed on the write queue's thread
        EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Error, "moved it aside"));
        EXPECT_TRUE(movedAside(folder.path()));
        store.close();
    }
    {
        SCOPED_TRACE("another database's write-ahead log");
        testsupport::ScratchFolder folder;
        const auto file = folder / SavedGameStore::fileName;
        auto& store = SavedGameStore::instance();
        store.open(file);
        store.save(snapshot);
        store.close();
        // A live log: written and not checkpointed while its database stays open.
        sqlite3* other = nullptr;
        sqlite3_open((folder / "other.sqlite3").c_str(), &other);
        sqlite3_exec(other,
                     "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE scores (x);"
                     "INSERT INTO scores VALUES (1)",
                     nullptr, nullptr, nullptr);
        std::filesystem::copy_file(folder / "other.sqlite3-wal",
                                   folder / (std::string(SavedGameStore::fileName) + "-wal"));
        sqlite3_close(other);
        engine::Log::clearRecent();
        store.open(file);
        EXPECT_FALSE(store.load());
        EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Error, "moved it aside"));
        store.close();
    }
    {
        SCOPED_TRACE("a link out of the folder");
        testsupport::ScratchFolder folder;
        testsupport::ScratchFolder outside;
        std::ofstream(outside / "target") << "outside";
        std::filesystem::create_symlink(outside / "target", folder / SavedGameStore::fileName);
        engine::Log::clearRecent();
        auto& store = SavedGameStore::instance();
        store.open(folder / SavedGameStore::fileName);
        store.save(snapshot);
        store.waitForSaves();
        EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Error, "symbolic link"));
        EXPECT_EQ(std::filesystem::file_size(outside / "target"), 7u);
        EXPECT_TRUE(std::filesystem::is_symlink(folder / SavedGameStore::fileName));
        store.close();
    }
}

// The saver looks at the powerup buttons every frame (it finds them once, at the screen's start):
// a powerup offered or used is saved in the frame it changed.
TEST(SavedGame, APowerupOfferedOrUsedIsSavedInThatFrame) {
    testsupport::ScratchFolder folder;
    engine::SettingsStore::instance().close();
    GameServices::Reset();
    SavedGameStore::instance().open(folder / SavedGameStore::fileName);
    {
        engine::Engine engine;
        engine::Random::seed(4);
        for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
            engine::SettingsStore::instance().setInt(key, 1);
        app::registerScenes(engine, app::Options{});
        engine.loadScene(2);
        const auto runFrames = [&](int count) {
            for (int i = 0; i < count; ++i)
                engine.runFrame(1.0 / 60);
        };
        const auto savedAvailable = [] {
            const auto saved = SavedGameStore::instance().load();
            EXPECT_TRUE(saved);
            return saved ? saved->powerupsAvailable : std::array<bool, 3>{};
        };
        runFrames(60 * 6); // past the countdown and the first ball
        ASSERT_EQ(savedAvailable(), (std::array<bool, 3>{false, false, false}));
        engine::Object& ballTimer = *engine.findObject("ballTimerButton");
        SetPowerupAvailable(ballTimer, true);
        runFrames(1);
        EXPECT_EQ(savedAvailable(), (std::array<bool, 3>{false, false, true}));
        SetPowerupAvailable(ballTimer, false);
        runFrames(1);
        EXPECT_EQ(savedAvailable(), (std::array<bool, 3>{false, false, false}));
    }
    SavedGameStore::instance().close();
    GameServices::Reset();
}

// A game played a few seconds, saved through the real screen: what the tests below look at.
class SavedGameOnScreen : public ::testing::Test {
protected:
    SavedGameOnScreen() {
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        SavedGameStore::instance().open(folder / SavedGameStore::fileName);
        engine::Random::seed(4);
        // The first-use explanations seen: a powerup opens its panel at the first press.
        for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
            engine::SettingsStore::instance().setInt(key, 1);
        app::registerScenes(engine, app::Options{});
        engine.loadScene(2);
        runFrames(60 * 6); // past the countdown and the first ball
    }
    ~SavedGameOnScreen() override {
        SavedGameStore::instance().close();
        GameServices::Reset();
    }
    void runFrames(int count) {
        for (int i = 0; i < count; ++i)
            engine.runFrame(1.0 / 60);
    }
    testsupport::ScratchFolder folder;
    engine::Engine engine;
};

// A save is offered for a day: hours old it still is, a day and more it is not.
TEST_F(SavedGameOnScreen, ASaveHoursOldIsOfferedAndOneADayOldIsNot) {
    const auto now = std::chrono::system_clock::now();
    EXPECT_TRUE(SavedGameStore::instance().load(now + std::chrono::hours(5)));
    EXPECT_TRUE(SavedGameStore::instance().load(now + std::chrono::hours(23)));
    EXPECT_FALSE(SavedGameStore::instance().load(now + std::chrono::hours(25)));
    EXPECT_FALSE(SavedGameStore::instance().load(now)) << "discarded once too old";
}

// A powerup whose panel is open when the game is saved is given back: a game killed with the
// free-daub panel open resumes with the powerup available.
TEST_F(SavedGameOnScreen, APowerupWhosePanelIsOpenIsSavedAsAvailable) {
    engine::Object& freeDaub = *engine.findObject("freeDaubButton");
    SetPowerupAvailable(freeDaub, true);
    runFrames(1);
    freeDaub.getComponent<engine::Button>()->click();
    runFrames(1);
    ASSERT_TRUE(engine.findObject("selectThreeNumberPanel")->activeInHierarchy());
    EXPECT_FALSE(freeDaub.getComponent<engine::Button>()->interactable) << "in use on the screen";
    const auto saved = SavedGameStore::instance().load();
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->powerupsAvailable[static_cast<std::size_t>(PowerupType::freeDaub)]);
}

// The store keeps its save prepared for the file it has open: opened on another file, it saves
// there.
TEST(SavedGame, AStoreOpenedOnAnotherFileSavesThere) {
    testsupport::ScratchFolder folder;
    const auto first = folder / "first.sqlite3";
    const auto second = folder / "second.sqlite3";
    auto& store = SavedGameStore::instance();
    GameSnapshot snapshot;
    store.open(first);
    snapshot.score = 1;
    store.save(snapshot);
    store.open(second);
    snapshot.score = 2;
    store.save(snapshot);
    store.close();
    const auto savedScores = [](const std::filesystem::path& file) {
        sqlite3* opened = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &opened), SQLITE_OK);
        const engine::SqliteConnection db(opened);
        std::vector<int> scores;
        sqlite3_stmt* prepared = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.get(), "SELECT state FROM saved_game", -1, &prepared, nullptr),
                  SQLITE_OK);
        const engine::SqliteStatement rows(prepared);
        while (sqlite3_step(rows.get()) == SQLITE_ROW)
            scores.push_back(json::parse(engine::columnText(rows.get(), 0)).at("score").get<int>());
        return scores;
    };
    EXPECT_EQ(savedScores(first), std::vector<int>{1});
    EXPECT_EQ(savedScores(second), std::vector<int>{2});
}
