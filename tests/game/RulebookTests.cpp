// One rulebook for every game: the same play scores the same at any frame step and under any
// shared-generator seed, every record the game writes replays through the rules to its total, and
// a daub on a card that is not current acts on its own card.

#include "app/Scenes.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "platform/automation/ScriptDriver.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Random.h"
#include "records/RecordStore.h"
#include "records/RecordsCommands.h"
#include "rules/Deal.h"
#include "rules/Replay.h"
#include "rules/RulesGame.h"
#include "screens/MenuScript.h"
#include "tests/support/GameScreen.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace {

using json = nlohmann::json;
using testsupport::GameScreen;
using Card = GameScreen::Card;

// A player with fixed habits, driven through automation at a frame step of its own: it looks
// every 0.05 s of game time (a whole number of frames at every step tested), daubs each ball on
// its card 0.7 s after the ball's clock opens, claims whenever a pattern may be complete, uses
// every powerup it is offered at once (picking the first number of the extra ball's panel and
// daubing it, daubing the first open cell with the free daub) and declines the extra time.
class ScriptedPlayer {
public:
    // The driver calls back into the engine for each frame, so the step passed here is the frame
    // time the game sees throughout the test.
    ScriptedPlayer(double step, std::uint64_t sharedSeed, Gametype mode,
                   std::optional<std::uint64_t> gameSeed)
        : driver(engine, {[this](double frame) { engine.runFrame(frame); }, nullptr}, step) {
        // Settings, services, the shared generator and the chosen mode are process-wide. They are
        // reset and set here, before play() opens the game's scene, so that an earlier test cannot
        // influence the game.
        engine::SettingsStore::instance().close();
        GameServices::Reset();
        engine::Random::seed(sharedSeed);
        MenuScript::myGameType = mode;
        GameController::requestedSeed = gameSeed;
        // A new file in the scratch folder, so the newest record in the store is one that this
        // player's test has written.
        RecordStore::instance().open(folder / "records.sqlite3");
        app::registerScenes(engine, app::Options{});
        AddRecordsCommands(driver);
    }
    // Puts the process-wide values back for the next test. The store is closed here because the
    // body runs before the members are destroyed, and with them the folder that holds the
    // database.
    ~ScriptedPlayer() {
        RecordStore::instance().close();
        MenuScript::myGameType = Gametype::SingleCardEasy;
        GameController::requestedSeed.reset();
        GameServices::Reset();
    }

    // A failed command marks the test as failed but does not stop it; the answer is returned all
    // the same, so a caller that reads a missing key from it gets an exception.
    json ask(const std::string& line) {
        bool failed = false;
        json answer = driver.execute(line, failed);
        EXPECT_FALSE(failed) << line << ": " << answer.dump();
        return answer;
    }
    bool visible(const std::string& path) { return ask("tree " + path).at("tree").at("visible").get<bool>(); }

    // Plays the game to its end; its record.
    GameRecord play() {
        for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
            ask(fmt::format("set {} 1", key));
        ask("scene 2");
        // Asking for zero frames reads the engine's clock without moving the game on.
        const double opened = ask("frames 0").at("time").get<double>();
        // Zero stands for no ball seen yet and a negative time for no daub planned.
        int lastOpened = 0;
        double dueDaub = -1;
        // The bound ends a game that never reaches its last panel after just under 250 s of game
        // time, at 0.05 s a look.
        for (int look = 1; look < 5000 && !visible("gameOverPanel"); ++look) {
            // Every look at a whole number of 0.05 s since the screen opened, one tap at most: a
            // tap takes a frame, which the next advance makes up.
            const double now = ask("frames 0").at("time").get<double>() - opened;
            // Advances to a fixed mark instead of by a fixed amount, so that taps do not shift the
            // schedule. At 1/20 s a tap at 0.50 s leaves the clock at 0.55 s and the next look
            // advances by 0; at 1/100 s it leaves 0.51 s and the look advances by 0.04 s.
            ask(fmt::format("advance {:.6f}", std::max(0.0, look * 0.05 - now)));
            GameController& game = *GameController::inst;
            // The branches from here on are in order of urgency, and each look takes one at most:
            // decline the extra time, finish queued taps, carry out a due daub, use a powerup.
            // Queued taps stay in the list while the offer is being declined.
            if (visible("noThanksButton")) {
                ask("tap noThanksButton");
                continue;
            }
            if (!pending.empty()) {
                // Moved out and erased before the call because the step may queue another one, as
                // the extra ball's daub does. Calling it in place could have the vector reallocate
                // under the running function.
                const auto next = std::move(pending.front());
                pending.erase(pending.begin());
                next();
                continue;
            }
            // The clock stays open over many looks; comparing with the last number plans one daub
            // per ball.
            if (game.ballTimerStart && game.currentNumber != lastOpened) {
                lastOpened = game.currentNumber;
                dueDaub = game.playClock + 0.7;
            }
            // The tolerance absorbs rounding in the summed frame times. Without it a clock that
            // lands a hair below the due time at one frame step would daub a whole look later, and
            // the play would differ between steps.
            if (dueDaub >= 0 && game.playClock + 1e-9 >= dueDaub) {
                dueDaub = -1;
                daub(game.currentNumber);
                // Queued after the daub so that the order holds on two cards: the card switch
                // happens in this look, the cell tap in the next and the claim in the one after.
                // The claim is made even if the number was on no card.
                pending.push_back([this] { ask("tap singleCardBingoBtn"); });
                continue;
            }
            if (game.canPowerupClick)
                usePowerup();
        }
        // Taken from the store, so the tests examine what the game has written. The loop may also
        // have ended at its bound, which is why the callers check that the record is finished.
        return RecordStore::instance().recent(1).front();
    }

private:
    // Daubs `number` wherever it stands undaubed, switching to its card first.
    void daub(int number) {
        // Stops at the first undaubed match, and does nothing if no card has the number.
        GameController& game = *GameController::inst;
        for (const BingoCard& card : game.Cards())
            for (const auto& handle : card.allCells)
                if (const CellData* cell = handle.get(); cell && cell->value == number && !cell->occupied) {
                    // The path is copied so that the queued tap does not hold on to a pointer to
                    // the cell.
                    const std::string path = cell->object().path() + "/Button";
                    if (IsDualMode(game.gameType()) && game.CardIndexOf(*cell) != game.CardInViewIndex()) {
                        // A cell on the card out of view needs two taps. As a look allows one, the
                        // card is switched now and the cell is tapped at the next look.
                        ask(game.CardIndexOf(*cell) == 0 ? "tap card1_Btn" : "tap card2_Btn");
                        pending.push_back([this, path] { ask("tap " + path); });
                    } else {
                        ask("tap " + path);
                    }
                    return;
                }
    }

    void usePowerup() {
        // A powerup missing from the answer counts as not available. If several are offered, the
        // ball timer goes first, then the free daub, then the extra ball; the rest wait for a
        // later look.
        const json available = ask("inspect PowerupHandler").at("state").at("available");
        if (available.value("ballTimer", false)) {
            ask("tap bottomButtons/ballTimerButton");
        } else if (available.value("freeDaub", false)) {
            ask("tap bottomButtons/freeDaubButton");
            // Runs at the next look and reads the open cells then, not now. A missing or empty
            // list means that there is nothing to daub.
            pending.push_back([this] {
                if (CellList* open = GameController::inst->CurrentToDaubList(); open && !open->empty())
                    ask("tap " + open->front()->object().path() + "/Button");
            });
        } else if (available.value("extraBall", false)) {
            ask("tap bottomButtons/extraBallButton");
            // The second of three steps: open the panel, pick its first number, daub that number.
            // The number buttons are recognised by the panel name at the start of their path.
            pending.push_back([this] {
                // The answer is kept: a loop over a member of a temporary reads it after it is gone.
                const json answer = ask("buttons");
                for (const json& button : answer.at("buttons"))
                    if (button.at("path").get<std::string>().starts_with("selectNumberPanel")) {
                        ask("tap " + button.at("path").get<std::string>());
                        break;
                    }
            });
            // The selection is read when the step runs, after the pick has been made; read here it
            // would still be the old one. The daub may itself queue a tap if the number is on the
            // other card.
            pending.push_back([this] {
                if (!GameController::inst->selectedNumbers.empty())
                    daub(GameController::inst->selectedNumbers.front());
            });
        }
    }

    // Taps still owed, first in, first out, with one step run per look.
    std::vector<std::function<void()>> pending;
    testsupport::ScratchFolder folder;
    engine::Engine engine;
    // Last of the members because its frame callback uses the engine, which is therefore
    // constructed before the driver and destroyed after it.
    engine::ScriptDriver driver;
};

// A short finished game of `mode` dealt from `seed`, recorded as the game does: a few calls, a daub.
GameRecord playedRecordOf(Gametype mode, std::uint64_t seed) {
    GameRecord record;
    record.mode = mode;
    record.seed = seed;
    RulesGame game(mode, seed);
    record.ballOrder = game.deal().ballOrder;
    record.cards = game.deal().cards;
    // Each ball is called at the time the rules themselves name as next, so the calls keep to the
    // schedule. The same moment is stored twice, and the loop adds no daubs.
    for (int call = 0; call < 3; ++call) {
        const double at = game.NextCallAt();
        record.calls.push_back({game.Call(at, false), at, at});
    }
    record.finished = true;
    // Taken from the rules and not made up, so the record's score fits its calls.
    record.breakdown = game.Breakdown();
    return record;
}

// The game seed is fixed by default, which leaves the frame step and the shared seed as the things
// a test varies. The player is destroyed on return, so each call starts from a clean state.
GameRecord playedAt(double step, std::uint64_t sharedSeed, Gametype mode = Gametype::SingleCardHard,
                    std::optional<std::uint64_t> gameSeed = 777) {
    ScriptedPlayer player(step, sharedSeed, mode, gameSeed);
    return player.play();
}

TEST(Rulebook, TheSamePlayScoresTheSameAtEveryFrameStepAndReplaysToItsTotal) {
    std::optional<int> total;
    // A look of 0.05 s is 1, 2, 3 and 5 whole frames at these steps; at a step that does not
    // divide it the player would act at other times and the totals could not be compared.
    for (double step : {1.0 / 20, 1.0 / 40, 1.0 / 60, 1.0 / 100}) {
        const GameRecord record = playedAt(step, 3);
        SCOPED_TRACE(fmt::format("step 1/{}", std::lround(1 / step)));
        ASSERT_TRUE(record.finished);
        // Guards against an empty success: plays in which nothing happened would have equal totals
        // too.
        EXPECT_GT(record.daubs.size(), 5u);
        EXPECT_FALSE(record.offers.empty()) << "the play earns powerups";
        // The first step sets the total that the others have to match.
        if (!total)
            total = record.total();
        EXPECT_EQ(record.total(), *total);
        const ReplayResult replay = Replay(record);
        EXPECT_TRUE(replay.sound()) << ReplayJson(replay).dump();
        EXPECT_EQ(replay.total(), record.total());
    }
}

TEST(Rulebook, TheSameGamePlayedTheSameWayScoresTheSameWhateverTheSharedSeed) {
    std::optional<GameRecord> first;
    // The shared seed varies while the game seed stays the same, so a difference would mean that
    // the game draws from the shared generator where it should use its own.
    for (std::uint64_t sharedSeed : {1u, 2u, 99u}) {
        // The daily game: one card, 75 balls, its seed fixed by the date.
        const GameRecord record = playedAt(1.0 / 60, sharedSeed, Gametype::SingleCardHard, 20270104);
        // The first run is the reference; the later ones are compared with it in total, offers and
        // panels, and are replayed.
        if (!first) {
            EXPECT_FALSE(record.offers.empty()) << "the play earns powerups";
            first = record;
            continue;
        }
        EXPECT_EQ(record.total(), first->total()) << "shared seed " << sharedSeed;
        EXPECT_EQ(record.offers, first->offers);
        EXPECT_EQ(record.panels, first->panels);
        EXPECT_TRUE(Replay(record).sound()) << ReplayJson(Replay(record)).dump();
    }
}

TEST(CheckThisGame, ReDealsFromTheSeedAndSaysWhenCallsAndOrderWereSwappedAlike) {
    // No game is played here, hence no game seed: the player only drives the menu pages over two
    // records written by hand.
    ScriptedPlayer player(1.0 / 60, 3, Gametype::SingleCardHard, std::nullopt);
    const DealtGame deal = Deal(Gametype::SingleCardHard, 4242);
    // The honest record is written first, so the swapped one is the newest and the page opens on
    // it.
    for (const bool swapped : {false, true}) {
        GameRecord record;
        record.mode = Gametype::SingleCardHard;
        record.seed = 4242;
        record.ballOrder = deal.ballOrder;
        record.cards = deal.cards;
        if (swapped)
            std::swap(record.ballOrder[0], record.ballOrder[1]);
        // The calls are read from the record's own order after the swap, so in both records they
        // agree with it. Comparing these two alone would find nothing wrong; the swap shows only
        // against the order dealt again from the seed.
        for (int i = 0; i < 3; ++i)
            record.calls.push_back({record.ballOrder[static_cast<std::size_t>(i)], i * 3.65, i * 3.65});
        RecordStore::instance().begin(record);
        record.breakdown = ScoreBreakdown{};
        RecordStore::instance().finish(record);
    }
    player.ask("scene 1");
    player.ask("advance 4");
    player.ask("tap statisticsButton");
    player.ask("advance 1");
    player.ask("tap CheckGamesBtn");
    player.ask("advance 1");
    // Asks anew at each use, because the text changes when the page moves to another game.
    auto status = [&] { return player.ask("tree checkGamePage/Body/statusText").at("tree").at("text"); };
    EXPECT_EQ(status(), "The calls did not follow this ball order") << "the newest: order and calls swapped";
    const json page = player.ask("inspect CheckGamePage").at("state");
    EXPECT_EQ(page.at("ballOrder").get<std::vector<int>>(), deal.ballOrder)
        << "the order as the seed deals it";
    // Cells are counted from 0 along a board of 5 by 5, so number 12 is the centre.
    EXPECT_EQ(player.ask("tree checkGamePage/Body/Card_1/Cell_12/Number").at("tree").at("text"), "FREE");
    player.ask("tap OlderBtn");
    EXPECT_EQ(status(), "The 3 calls followed this ball order");
}

TEST(RecordSchema, AVersionOneFileIsMigratedInPlaceAndItsGamesAreMarkedNotReplayable) {
    testsupport::ScratchFolder folder;
    const auto file = folder / "records.sqlite3";
    {
        // The old file is written by hand through SQLite, since the store itself would create the
        // current layout. The inner block ends the handle's scope before the store opens the file.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        const char* v1 = R"sql(
            CREATE TABLE games (id INTEGER PRIMARY KEY AUTOINCREMENT, started_at TEXT NOT NULL, date TEXT NOT NULL,
                mode INTEGER NOT NULL, seed INTEGER NOT NULL, kind TEXT NOT NULL, finished INTEGER NOT NULL,
                total INTEGER, patterns INTEGER NOT NULL DEFAULT 0, wrong_daubs INTEGER NOT NULL DEFAULT 0,
                wrong_claims INTEGER NOT NULL DEFAULT 0, blackout INTEGER NOT NULL DEFAULT 0, reaction REAL,
                body TEXT NOT NULL);
            CREATE TABLE folded (mode INTEGER PRIMARY KEY NOT NULL, games INTEGER NOT NULL,
                total_sum INTEGER NOT NULL, best INTEGER NOT NULL, patterns INTEGER NOT NULL,
                blackouts INTEGER NOT NULL, wrong_daubs INTEGER NOT NULL, wrong_claims INTEGER NOT NULL);
            CREATE TABLE daily (date TEXT PRIMARY KEY NOT NULL, game_id INTEGER NOT NULL, total INTEGER NOT NULL);
            PRAGMA user_version = 1;)sql";
        ASSERT_EQ(sqlite3_exec(db, v1, nullptr, nullptr, nullptr), SQLITE_OK);
        GameRecord old = playedRecordOf(Gametype::SingleCardEasy, 5);
        // Matches the id that the first row inserted into an empty table receives.
        old.id = 1;
        nlohmann::json body = RecordJson(old);
        // Removes the keys an old body does not have, so that reading it has to cope with their
        // absence.
        for (const char* key : {"format", "offers", "panels", "pauses", "extraTimeOffer", "rulesVersion",
                                "clientVersion", "platform"})
            body.erase(key);
        // The JSON is placed between single quotes as it stands, which works as long as the body
        // contains no single quote.
        const std::string insert = fmt::format(
            "INSERT INTO games (started_at, date, mode, seed, kind, finished, total, body) VALUES "
            "('2026-12-30 10:00:00', '2026-12-30', 0, 5, 'normal', 1, {}, '{}')",
            old.total(), body.dump());
        ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // Opening the file is what carries out the migration; nothing else is called for it.
    ASSERT_TRUE(RecordStore::instance().open(file));
    const std::vector<GameRecord> kept = RecordStore::instance().recent(10);
    ASSERT_EQ(kept.size(), 1u) << "the old game keeps its row";
    EXPECT_FALSE(kept[0].replayable());
    EXPECT_TRUE(Replay(kept[0]).breaks(BrokenRuleKind::NotReplayable));
    // A game written after the migration has to be replayable, which shows that the mark applies
    // to the old row and not to the whole file.
    GameRecord fresh = playedRecordOf(Gametype::SingleCardEasy, 6);
    RecordStore::instance().begin(fresh);
    RecordStore::instance().finish(fresh);
    // Closed so that the checks below read what is on disk and not what the store remembers.
    RecordStore::instance().close();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Collects the first column of each result row as an integer, in the order the query returns
    // them.
    auto column = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        std::vector<int> values;
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.push_back(sqlite3_column_int(statement, 0));
        sqlite3_finalize(statement);
        return values;
    };
    EXPECT_EQ(column("PRAGMA user_version"), std::vector<int>{2});
    // By id, the migrated game comes first with 0 and the new one second with 1.
    EXPECT_EQ(column("SELECT replayable FROM games ORDER BY id"), (std::vector<int>{0, 1}));
    sqlite3_close(db);
}

TEST(TwoCardsInView, ADaubOnTheCardNotCurrentLeavesItsOwnListAndCountsForItsBlackout) {
    GameScreen screen(Gametype::DualCardHard);
    GameController& game = screen.game();
    screen.playToFirstBall();
    // A layout that shows both cards side by side: both boards on screen, card 1 current.
    engine::show(game.dualboardBoard1, true);
    engine::show(game.dualboardBoard2, true);
    ASSERT_TRUE(game.atFirstBoard);
    CellData* onSecond = screen.cellWithNumber(Card::Second, game.currentNumber);
    // The ball just called may not be on card 2, so the game runs on ball by ball until one is,
    // for at most 40 numbers.
    while (!onSecond && screen.numberCount() < 40) {
        const int called = screen.numberCount();
        screen.runUntil([&] { return screen.numberCount() > called; });
        onSecond = screen.cellWithNumber(Card::Second, game.currentNumber);
    }
    ASSERT_NE(onSecond, nullptr);
    // Checked again after the wait: the test means something only while card 1 is still the
    // current one.
    ASSERT_TRUE(game.atFirstBoard);
    // Sizes are noted just before the tap, so the checks measure that single daub and nothing that
    // happened earlier.
    const std::size_t firstLeft = game.FirstBoardCells.size();
    const std::size_t secondLeft = game.secondBoardCells.size();
    screen.tap(*onSecond);
    EXPECT_TRUE(onSecond->occupied);
    EXPECT_EQ(game.secondBoardCells.size(), secondLeft - 1) << "off card 2's list";
    EXPECT_EQ(game.FirstBoardCells.size(), firstLeft) << "card 1's list untouched";
    EXPECT_TRUE(game.atFirstBoard) << "the daub did not switch cards";

    // Every other cell of both cards daubed as free daubs: the blackout watch sees both lists empty.
    for (Card card : {Card::First, Card::Second})
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (CellData& cell = screen.cell(card, row, column); !cell.occupied) {
                    // Set anew before each tap, so that a free daub is available for a cell whose
                    // number has not been called.
                    game.starCount = 1;
                    screen.tap(cell);
                }
    EXPECT_TRUE(game.FirstBoardCells.empty());
    EXPECT_TRUE(game.secondBoardCells.empty());
    // The flag is waited for instead of read at once, as the watch may need further frames after
    // the last daub.
    EXPECT_TRUE(screen.runUntil([&] { return game.isBlackout; }, 2)) << "both cards blacked out";
}

} // namespace
