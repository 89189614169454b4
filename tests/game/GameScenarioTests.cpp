// Whole games on the authored game screen: taps go through the hit test to the objects the player
// sees, by their paths, and the games are seeded so that they repeat.
#include "core/CellData.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/GameOverPanel.h"
#include "screens/MenuScript.h"
#include "screens/authoring/GameScene.h"
#include "tests/support/RunFramesUntil.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

using engine::Object;
using engine::SettingsStore;

namespace {

// The step, in seconds, given to each engine.runFrame call, so 60 frames make one second of game
// time however fast the test itself runs.
constexpr double frame = 1.0 / 60;
// Picks a board for the helpers. grid() and cellPath() must map each value to the same card,
// because tests change cells through one and tap them through the other.
enum class Card { Single, First, Second };

// Drives one engine through whole games. A test calls open(), advances in fixed frames to a ball
// or a condition, taps objects by path, and reads the outcome from the controller, the clock and
// the objects on screen. Much of the state lies outside the fixture (settings, services, date,
// random generator, chosen mode), so the constructor and destructor reset it around each test.
class GameScenario : public ::testing::Test {
protected:
    GameScenario() {
        SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::Clock::setDateOverride("2027-03-01");
        // The menu scene is replaced by a counter, so a test can tell that control went to the
        // menu without building one.
        engine.registerScene(1, [this](Object&) { ++menuLoads; });
        engine.registerScene(2, buildGameScene);
    }

    // The body runs before the engine member is destroyed. The date override is held outside the
    // fixture and would otherwise carry over into the next test.
    ~GameScenario() override {
        engine::Clock::setDateOverride(std::nullopt);
        SettingsStore::instance().close();
        GameServices::Reset();
    }

    // Everything the scene may read or draw while it is built is set before loadScene. Calling
    // open() again reseeds the generator, so each pass of a looping test starts from the same
    // random sequence.
    void open(Gametype mode, std::uint64_t seed = 7) {
        // The powerups' first-use explanations have been seen, so that no offer stops play.
        for (const char* key : {"extraballPowerup", "freedaubPowerup", "balltimerPowerup"})
            SettingsStore::instance().setInt(key, 1);
        engine::Random::seed(seed);
        MenuScript::myGameType = mode;
        engine.loadScene(2);
    }

    // Looks the controller up on every call instead of keeping a reference, since a replay or a
    // scene change can replace it. The exception makes the test fail with a message rather than
    // dereference null.
    GameController& game() const {
        if (!GameController::inst)
            throw std::runtime_error("no game controller");
        return *GameController::inst;
    }
    Timer& clock() const {
        if (!Timer::instance)
            throw std::runtime_error("no clock");
        return *Timer::instance;
    }
    // Throws on an unknown path, so a mistyped one cannot pass for a hidden object in a check that
    // something is not shown.
    Object& at(std::string_view path) const {
        Object* found = engine.findObject(path);
        if (!found)
            throw std::runtime_error(fmt::format("no object '{}'", path));
        return *found;
    }
    bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }
    // A missing text component gives a marker string, so the comparison fails with a readable
    // message instead of a crash.
    std::string textOf(std::string_view path) const {
        auto* text = at(path).getComponent<engine::Text>();
        return text ? text->text : "<no text>";
    }
    GameOverPanel& overPanel() const { return *at("gameOverPanel").getComponent<GameOverPanel>(); }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.runFrame(frame);
    }
    // Adding 0.5 rounds to the nearest frame: 0.4 seconds is 24 frames, and a quotient just below
    // 24 would otherwise be cut to 23.
    void runFor(double seconds) { runFrames(static_cast<int>(seconds / frame + 0.5)); }
    // Callers assert the result, so a condition that does not come true in time fails the test
    // there.
    bool runUntil(const std::function<bool()>& done, double limitSeconds) {
        return testsupport::runGameTimeUntil(engine, done, limitSeconds);
    }

    // A tap at the centre of the object at `path`, which must be what the player's finger hits there
    // (nothing drawn over it takes the tap), processed in one frame.
    void tap(std::string_view path) {
        Object& target = at(path);
        // A fatal assertion leaves only this helper: the event is not sent, but the calling test
        // carries on with its next line.
        ASSERT_TRUE(target.activeInHierarchy()) << path << " is hidden";
        const engine::Vec2 centre = target.worldRect().center();
        const Object* hit = engine.hitTest(centre);
        bool onTarget = false;
        // The hit test may return a child of the target, such as the number on a cell's button, so
        // the walk goes up the parents until it meets the target. With no hit the loop does not
        // run and the assertion reports "nothing".
        for (const Object* up = hit; up && !onTarget; up = up->parent())
            onTarget = up == &target;
        ASSERT_TRUE(onTarget) << "a tap on " << path << " lands on " << (hit ? hit->path() : "nothing");
        engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
        engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
        // Only this one frame passes, so checks right after a tap see its immediate effect;
        // anything animated needs a runFor() first.
        engine.runFrame(frame);
    }

    void pressBack() {
        engine.pushInput({engine::InputEvent::Kind::Back, {}});
        engine.runFrame(frame);
    }

    std::size_t called() const { return game().newValues.size(); }
    void playToFirstBall() {
        ASSERT_TRUE(runUntil([this] { return called() >= 1; }, 10));
    }
    // Waits for the current ball's own clock, kept by the controller (ballTimerStart, timer). It
    // is separate from the game clock that clock() returns.
    void runToBallClock() {
        ASSERT_TRUE(runUntil([this] { return game().ballTimerStart; }, 10));
    }
    // The game-over panel also ends the wait, because the last ball has no successor and the count
    // would stay where it is.
    void runToNextBall() {
        const std::size_t before = called();
        ASSERT_TRUE(runUntil([&] { return called() > before || shown("gameOverPanel"); }, 10));
    }

    // Returns the controller's own grid, not a copy, so writes through cell() and mark() change
    // the running game.
    const CardGrid& grid(Card card) const {
        return card == Card::Single  ? game().mainbingoCard
               : card == Card::First ? game().firstbingoCard
                                     : game().secondbingoCard;
    }
    // Both dual cards hang under boardTransform, the object that slides to bring one into view.
    // For example, Card::First, row 2, column 4 gives
    // "dualBoard/Viewport/boardTransform/dualboardBoard1/Card1/Grid/(2,4)".
    static std::string cellPath(Card card, int row, int column) {
        const char* board = card == Card::Single  ? "singleBoard/Card"
                            : card == Card::First ? "dualBoard/Viewport/boardTransform/dualboardBoard1/Card1"
                                                  : "dualBoard/Viewport/boardTransform/dualboardBoard2/Card2";
        return fmt::format("{}/Grid/({},{})", board, row, column);
    }
    // Where `number` stands on `card`, if it does.
    std::optional<std::pair<int, int>> find(Card card, int number) const {
        // Searches row by row and passes over null cells; the first match is returned.
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (const CellData* cell = grid(card)[row][column].get(); cell && cell->value == number)
                    return std::pair{row, column};
        return std::nullopt;
    }
    // Row and column must be 0 to 4 and the cell must exist, as nothing is checked here. The
    // reference can be written through even though the method is const.
    CellData& cell(Card card, int row, int column) const { return *grid(card)[row][column]; }
    // Calls balls until one whose number stands undaubed on `card` has finished its entrance.
    std::pair<int, int> runToBallOnCard(Card card) {
        // The bound keeps a game whose balls never match from looping for ever. Balls whose number
        // is missing from the card, or already daubed there, are let go by.
        for (int calls = 0; calls < 80; ++calls) {
            runToBallClock();
            if (auto at = find(card, game().currentNumber); at && !cell(card, at->first, at->second).occupied)
                return *at;
            runToNextBall();
        }
        throw std::runtime_error("no ball on the card");
    }
    // Sets the flags directly, with no tap, so no points or wrong daubs arise and the numbers need
    // not have been called. Claim tests use it to complete a line at once.
    void mark(Card card, const std::vector<std::pair<int, int>>& cells) {
        for (auto [row, column] : cells)
            cell(card, row, column).occupied = true;
    }
    bool isCalled(int number) const {
        const auto& numbers = game().newValues;
        return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
    }
    // An undaubed cell of `card` whose number has not been called.
    std::pair<int, int> uncalledCell(Card card) const {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                if (const CellData& target = cell(card, row, column);
                    !target.occupied && !isCalled(target.value))
                    return {row, column};
        throw std::runtime_error("every number of the card has been called");
    }
    void showCard(int card) {
        tap(card == 1 ? "dualBoard/CardTabs/card1_Btn" : "dualBoard/CardTabs/card2_Btn");
        // Gives the slide time to finish, so that the next tap finds the card's cells at rest.
        runFor(0.4);
    }
    // Daubs every called number still undaubed on every card, switching cards as needed.
    void daubCalledNumbers(const std::vector<Card>& cards) {
        // A card out of view is hidden and tap() would reject its cells, so the tab is pressed
        // first, and only when that card has something to daub. Flags are read afresh for each
        // cell, so after the daub that completes the cards no further tap is tried.
        for (Card card : cards) {
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 5; ++column) {
                    const CellData& target = cell(card, row, column);
                    if (target.occupied || !isCalled(target.value))
                        continue;
                    if (card == Card::First && !game().atFirstBoard)
                        showCard(1);
                    if (card == Card::Second && !game().atSecondBoard)
                        showCard(2);
                    tap(cellPath(card, row, column));
                }
        }
    }
    // Plays, daubing every ball as soon as it has entered, until the game is over.
    void playToTheEnd(const std::vector<Card>& cards) {
        for (int calls = 0; calls < 80 && !shown("gameOverPanel"); ++calls) {
            runToBallClock();
            daubCalledNumbers(cards);
            // Waits for this ball's clock to stop. Otherwise runToBallClock() would be satisfied
            // by the same ball again and use up the 80 turns without a new one.
            ASSERT_TRUE(runUntil([&] { return shown("gameOverPanel") || !game().ballTimerStart; }, 10));
        }
        // Also catches the case where the 80 turns ran out before the game ended.
        ASSERT_TRUE(shown("gameOverPanel"));
    }
    // Goes through the confirmation page, giving each page 0.4 seconds before its button is
    // tapped. There is no wait after the last tap, because the game-over panel is expected in that
    // same frame.
    void endFromThePausePanel() {
        tap("TopBar/PauseButton");
        runFor(0.4);
        tap("pausePanel/pausePage/EndNowBtn");
        runFor(0.4);
        tap("pausePanel/endNowPage/EndNow_EndBtn");
    }

    engine::Engine engine;
    int menuLoads = 0;
};

// Every ball is daubed while it is current, so the game must end by blackout and not by the clock.
TEST_F(GameScenario, SingleCardGameDaubedToBlackout) {
    open(Gametype::SingleCardEasy);
    EXPECT_TRUE(shown("loadingPage"));
    runFor(0.2);
    EXPECT_FALSE(shown("loadingPage"));
    EXPECT_TRUE(shown("singleBoard"));
    EXPECT_FALSE(shown("dualBoard"));
    EXPECT_EQ(textOf("TopBar/ClockPill/timerText"), "02:00");
    EXPECT_EQ(textOf(cellPath(Card::Single, 2, 4) + "/Button/Number"),
              std::to_string(cell(Card::Single, 2, 4).value));
    playToFirstBall();
    // A 50-ball game takes longer than the clock: give the clock the time for every ball.
    clock().totalTime = 1000;

    playToTheEnd({Card::Single});
    // Other endings show the same panel, so the log line is what identifies a blackout. The
    // constructor cleared the log, so the line belongs to this game.
    EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Info, "Gameover all cells cleared"));
    EXPECT_TRUE(game().allCells.empty());
    EXPECT_EQ(game().wrongDaubCount, 0);
    const nlohmann::json over = overPanel().inspect();
    EXPECT_EQ(over["blackoutBonus"], 2000);
    // The bonus is added only in the panel's total; the controller's score stays without it.
    EXPECT_EQ(over["totalScore"], game().score + 2000);
    EXPECT_EQ(textOf("gameOverPanel/panelParent/totalScoreTxt"), std::to_string(game().score + 2000));
    EXPECT_FALSE(shown("FireFlies/fireFliesEff_0"));
}

// The game ends only when both cards are full, and the blackout bonus is 2000 for the pair, not
// for each card.
TEST_F(GameScenario, DualCardGameDaubedToBlackoutSwitchingCards) {
    open(Gametype::DualCardEasy, 11);
    playToFirstBall();
    EXPECT_TRUE(shown("dualBoard"));
    EXPECT_FALSE(shown("singleBoard"));
    clock().totalTime = 1000;

    playToTheEnd({Card::First, Card::Second});
    EXPECT_TRUE(game().FirstBoardCells.empty());
    EXPECT_TRUE(game().secondBoardCells.empty());
    EXPECT_EQ(game().wrongDaubCount, 0);
    EXPECT_EQ(overPanel().inspect()["blackoutBonus"], 2000);
}

TEST_F(GameScenario, TimelyLateEarlierAndWrongDaubs) {
    open(Gametype::SingleCardHard);
    playToFirstBall();

    // Timely: in the first frame of the ball's clock.
    auto [row, column] = runToBallOnCard(Card::Single);
    runFrames(1);
    const std::string timely = cellPath(Card::Single, row, column);
    tap(timely);
    // Nothing has scored before this daub, so the whole score is its points, and the popup must
    // show the same figure.
    const int timelyPoints = game().score;
    // Points depend on the time left on the ball's clock, so the timely and late daubs are checked
    // against ranges and not exact values.
    EXPECT_GE(timelyPoints, 190);
    EXPECT_TRUE(shown(timely + "/Button/Daub"));
    const std::string pop = fmt::format("singleBoard/Card/Popups/Pop({},{})", row, column);
    EXPECT_TRUE(shown(pop + "/particles"));
    EXPECT_EQ(textOf(pop + "/daubScoreText"), "+" + std::to_string(timelyPoints));
    runFrames(2);
    EXPECT_TRUE(shown("appreciationText"));
    EXPECT_EQ(game().appreciationImg->sprite, game().excellentDaubSpr);
    runFor(1.6);
    EXPECT_FALSE(shown(pop + "/daubScoreText"));
    EXPECT_FALSE(shown(pop + "/particles")); // the burst hides itself when it has faded
    EXPECT_FALSE(shown("appreciationText"));

    // Late: with under a second left on the ball's clock, no banner.
    runToNextBall();
    // The names bound by the first search are plain copies, so std::tie can assign the new
    // position to them.
    std::tie(row, column) = runToBallOnCard(Card::Single);
    ASSERT_TRUE(runUntil([this] { return game().timer < 0.9f; }, 4));
    const int beforeLate = game().score;
    tap(cellPath(Card::Single, row, column));
    EXPECT_GE(game().score - beforeLate, 100);
    EXPECT_LT(game().score - beforeLate, 134);
    // The same two frames were enough for the banner after the timely daub, so its absence here
    // means that none was raised.
    runFrames(2);
    EXPECT_FALSE(shown("appreciationText"));

    // Earlier ball: a called number left undaubed scores 30.
    runToNextBall();
    std::tie(row, column) = runToBallOnCard(Card::Single);
    // The ball just found is left undaubed while another is called: its number stays in newValues
    // but is no longer the current one. Such a daub earns a flat 30, with no part for time.
    runToNextBall();
    runToBallClock();
    const int beforeEarlier = game().score;
    tap(cellPath(Card::Single, row, column));
    EXPECT_EQ(game().score - beforeEarlier, 30);

    // Wrong: a number not called costs 50 and shows "-50", which fades and hides itself.
    const std::pair<int, int> undaubed = uncalledCell(Card::Single);
    const int beforeWrong = game().score;
    const std::string wrongCell = cellPath(Card::Single, undaubed.first, undaubed.second);
    tap(wrongCell);
    // The three daubs before this have earned at least 190 + 100 + 30 = 320, so there are enough
    // points for the full 50 to be taken.
    EXPECT_EQ(game().score, beforeWrong - 50);
    EXPECT_EQ(game().wrongDaubCount, 1);
    const std::string penalty =
        fmt::format("singleBoard/Card/Popups/Pop({},{})/penalityScoreText", undaubed.first, undaubed.second);
    EXPECT_TRUE(shown(penalty));
    EXPECT_EQ(textOf(penalty), "-50");
    EXPECT_FALSE(cell(Card::Single, undaubed.first, undaubed.second).occupied);
    runFor(1.5);
    EXPECT_FALSE(shown(penalty));
    tap(wrongCell); // still undaubed: it takes a second tap, and the label shows again
    // A count of 2 needs the number to remain uncalled during the 1.5 seconds before this tap; the
    // fixed seed makes that come out the same on every run.
    EXPECT_EQ(game().wrongDaubCount, 2);
    EXPECT_TRUE(shown(penalty));
}

TEST_F(GameScenario, ClaimsWithNothingOneRowAndRowPlusColumn) {
    open(Gametype::SingleCardEasy);
    playToFirstBall();
    // Gives the penalty something to take: the empty claim costs 100 and leaves 300 - 100 = 200.
    game().UpdateScore(300);
    const std::string bingo = "singleCardBingoBtn";

    tap(bingo);
    EXPECT_EQ(game().score, 200);
    EXPECT_EQ(game().wrongBingoCount, 1);
    EXPECT_TRUE(shown(bingo + "/WrongClaim"));
    EXPECT_EQ(textOf(bingo + "/WrongClaim"), "-100");
    runFor(1.6);
    EXPECT_FALSE(shown(bingo + "/WrongClaim"));

    mark(Card::Single, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    tap(bingo);
    EXPECT_EQ(game().score, 700);
    EXPECT_EQ(game().bingoScore, 500);
    EXPECT_TRUE(shown("BingoCelebration/bingoAnimObj_B"));
    // The B is already up in the frame of the claim; the other letters need a little longer, and
    // all five must be up together.
    runFor(0.3);
    for (const char* letter : {"B", "I", "N", "G", "O"})
        EXPECT_TRUE(shown(fmt::format("BingoCelebration/bingoAnimObj_{}", letter))) << letter;
    EXPECT_TRUE(shown(cellPath(Card::Single, 0, 4) + "/Button/Star"));
    runFor(2.2);
    EXPECT_FALSE(shown("BingoCelebration/bingoAnimObj_B"));

    // Row 1 and column 3; the free centre is marked from the start, column 3 does not cross it.
    mark(Card::Single, {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {3, 3}, {4, 3}});
    tap(bingo);
    runFor(0.5);
    // Two new lines at 500 each take 700 to 1700. Row 0 is still complete but was paid by the
    // earlier claim, so it adds nothing.
    EXPECT_EQ(game().score, 1700);
    EXPECT_EQ(game().Hcleared, (std::vector<int>{0, 1}));
    EXPECT_EQ(game().Vcleared, (std::vector<int>{3}));
    // Cell (1,3) lies on both new lines, so it carries the two-line star.
    EXPECT_EQ(cell(Card::Single, 1, 3).starImg->sprite, cell(Card::Single, 1, 3).golden_2_StarImg);

    // Row 2 needs only its four other cells: the centre is the free space.
    EXPECT_TRUE(cell(Card::Single, 2, 2).occupied);
    // Cell (2,3) was marked with column 3 and the centre is free, so three more cells complete the
    // row.
    mark(Card::Single, {{2, 0}, {2, 1}, {2, 4}});
    tap(bingo);
    EXPECT_EQ(game().Hcleared, (std::vector<int>{0, 1, 2}));
}

TEST_F(GameScenario, DualCardButtonsAndASwipeChooseTheCardAClaimExamines) {
    open(Gametype::DualCardHard);
    playToFirstBall();
    game().UpdateScore(300);
    Object& content = at("dualBoard/Viewport/boardTransform");
    EXPECT_TRUE(shown("dualBoard/Viewport/boardTransform/dualboardBoard1"));
    EXPECT_FALSE(shown("dualBoard/Viewport/boardTransform/dualboardBoard2"));
    // The button of the card in view is disabled, and only the other one can be pressed.
    EXPECT_FALSE(game().card1_Btn->interactable);

    showCard(2);
    EXPECT_TRUE(game().atSecondBoard);
    // The content rests at x = 0 for card 1 and at -1080 for card 2.
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, -1080);
    EXPECT_FALSE(shown("dualBoard/Viewport/boardTransform/dualboardBoard1"));
    EXPECT_FALSE(game().card2_Btn->interactable);
    EXPECT_TRUE(game().card1_Btn->interactable);

    // Both cards hold a complete row, in different places, so the result shows that the shared
    // bingo button examines only the card in view.
    mark(Card::Second, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}});
    mark(Card::First, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}});
    tap("singleCardBingoBtn");
    EXPECT_EQ(game().secondHcleared, (std::vector<int>{0}));
    EXPECT_TRUE(game().firstHcleared.empty());

    // A swipe to the right, past half way, settles on card 1, whose complete row then scores.
    Object& viewport = at("dualBoard/Viewport");
    const engine::Vec2 start = viewport.worldRect().center();
    engine.pushInput({engine::InputEvent::Kind::PointerDown, start});
    // Ten moves of 70, one per frame, make a drag of 700. That is more than half of the 1080
    // between the two cards, so the release settles on card 1.
    for (int step = 1; step <= 10; ++step) {
        engine.pushInput({engine::InputEvent::Kind::PointerMove,
                          start + engine::Vec2{70.0f * static_cast<float>(step), 0}});
        engine.runFrame(frame);
    }
    engine.pushInput({engine::InputEvent::Kind::PointerUp, start + engine::Vec2{700, 0}});
    // The release has no frame of its own: it is handled in the first of these, and the rest let
    // the content settle.
    runFor(0.4);
    EXPECT_TRUE(game().atFirstBoard);
    EXPECT_FLOAT_EQ(content.anchoredPosition().x, 0);
    EXPECT_FALSE(shown("dualBoard/Viewport/boardTransform/dualboardBoard2"));
    tap("singleCardBingoBtn");
    EXPECT_EQ(game().firstHcleared, (std::vector<int>{4}));
    EXPECT_EQ(game().wrongBingoCount, 0);
}

// A wrong daub's "-50" on a dual card does not come back when the player returns to that card.
TEST_F(GameScenario, AWrongDaubLabelOnAHiddenDualCardStaysGone) {
    open(Gametype::DualCardEasy, 11);
    playToFirstBall();
    game().UpdateScore(300); // points to take: a wrong daub at 0 shows no figure
    const auto [row, column] = uncalledCell(Card::First);
    tap(cellPath(Card::First, row, column));
    const std::string penalty = fmt::format(
        "dualBoard/Viewport/boardTransform/dualboardBoard1/Card1/Popups/Pop({},{})/penalityScoreText", row,
        column);
    ASSERT_TRUE(shown(penalty));
    showCard(2);
    // Taps the tab directly instead of calling showCard(), so the next check sees the first frame
    // of the return, before the slide has run.
    tap("dualBoard/CardTabs/card1_Btn");
    EXPECT_FALSE(shown(penalty));
    runFor(0.4);
    EXPECT_FALSE(shown(penalty));
    tap(cellPath(Card::First, row, column));
    EXPECT_TRUE(shown(penalty)) << "the next wrong daub shows it again";
}

// No rewarded advert is installed here, so the watch button has nothing to show and must leave the
// offer open.
TEST_F(GameScenario, ExtraTimeOfferWithoutAnAdvertStaysOpenAndNoThanksEndsTheGame) {
    open(Gametype::SingleCardEasy);
    playToFirstBall();
    // Cuts the two-minute clock to its last second, so the offer comes up almost at once.
    clock().totalTime = 1;
    ASSERT_TRUE(runUntil([this] { return shown("watchVideoPopup"); }, 3));
    EXPECT_EQ(textOf("TopBar/ClockPill/timerText"), "00:00");
    EXPECT_FALSE(game().startNumber);
    // The refusal is held back at first; it has to be there about two seconds after the offer
    // opens.
    EXPECT_FALSE(shown("watchVideoPopup/Body/noThanksButton"));

    runFor(0.5);
    tap("watchVideoPopup/Body/WatchVideoButton");
    EXPECT_TRUE(shown("watchVideoPopup"));
    runFor(1.6);
    ASSERT_TRUE(shown("watchVideoPopup/Body/noThanksButton"));
    runFor(0.4);
    tap("watchVideoPopup/Body/noThanksButton");
    EXPECT_FALSE(shown("watchVideoPopup"));
    EXPECT_TRUE(shown("gameOverPanel"));
    EXPECT_EQ(overPanel().inspect()["blackoutBonus"], 0);
}

TEST_F(GameScenario, ExtraTimeRewardGivesThirtySecondsThenTheTimeUpBannerEndsTheGame) {
    open(Gametype::SingleCardEasy);
    // Stands for an advert watched to the end: the reward is granted inside the call, so the offer
    // closes in the same frame as the tap.
    GameServices::showRewardedAd = [](std::function<void()> onRewarded) { onRewarded(); };
    playToFirstBall();
    clock().totalTime = 1;
    ASSERT_TRUE(runUntil([this] { return shown("watchVideoPopup"); }, 3));
    runFor(0.5);
    tap("watchVideoPopup/Body/WatchVideoButton");
    EXPECT_FALSE(shown("watchVideoPopup"));
    EXPECT_TRUE(game().startNumber);
    EXPECT_TRUE(clock().startTimer);
    runFor(0.5);
    // Just over half a second of the 30 has gone; the remaining 29.5 or so is shown as 29, so part
    // seconds are dropped.
    EXPECT_EQ(textOf("TopBar/ClockPill/timerText"), "00:29");

    ASSERT_TRUE(runUntil([this] { return shown("timeUpObj"); }, 31));
    // The second time the clock runs out, the time-up banner comes instead of another offer.
    EXPECT_FALSE(shown("watchVideoPopup"));
    // Together with the 0.2 seconds below, this brackets the banner's stay at about two seconds
    // before the panel replaces it.
    runFor(1.9);
    EXPECT_FALSE(shown("gameOverPanel"));
    runFor(0.2);
    EXPECT_TRUE(shown("gameOverPanel"));
    EXPECT_FALSE(shown("timeUpObj"));
}

TEST_F(GameScenario, PauseResumeAndTheSwitchesOnThePausePanel) {
    open(Gametype::SingleCardEasy);
    playToFirstBall();
    runFor(1);
    tap("TopBar/PauseButton");
    EXPECT_TRUE(shown("pausePanel/pausePage"));
    const float left = clock().totalTime;
    const std::size_t balls = called();
    runFor(5);
    EXPECT_FLOAT_EQ(clock().totalTime, left);
    EXPECT_EQ(called(), balls);

    // Sets a known starting value, so that one tap must turn it to 0.
    SettingsStore::instance().setInt("Vibration", 1);
    tap("pausePanel/pausePage/VibrationSwitch");
    EXPECT_EQ(SettingsStore::instance().getInt("Vibration"), 0);
    EXPECT_EQ(at("pausePanel/pausePage/VibrationSwitch/vibrationBtn").getComponent<engine::Image>()->sprite,
              render::SpriteLibrary::get("icon_vibration_off"));
    tap("pausePanel/pausePage/MusicSwitch");
    EXPECT_EQ(SettingsStore::instance().getInt("Music"), 1);

    tap("pausePanel/pausePage/ResumeBtn");
    EXPECT_FALSE(shown("pausePanel"));
    EXPECT_TRUE(game().startNumber);
    EXPECT_TRUE(shown("FireFlies/fireFliesEff_0"));
    runFor(1);
    EXPECT_LT(clock().totalTime, left);

    // The back key pauses as well; once the game is over it quits.
    engine.pushInput({engine::InputEvent::Kind::Back, {}});
    engine.runFrame(frame);
    EXPECT_TRUE(shown("pausePanel"));
    runFor(0.4);
    tap("pausePanel/pausePage/EndNowBtn");
    runFor(0.4);
    tap("pausePanel/endNowPage/EndNow_ResumeBtn");
    EXPECT_TRUE(shown("pausePanel/pausePage"));
    EXPECT_FALSE(game().startNumber);
    tap("pausePanel/pausePage/EndNowBtn");
    runFor(0.4);
    tap("pausePanel/endNowPage/EndNow_EndBtn");
    EXPECT_TRUE(shown("gameOverPanel"));
    // The pause panel itself stays active after the end, with both pages hidden, which is why the
    // pages are checked separately.
    EXPECT_TRUE(shown("pausePanel"));
    EXPECT_FALSE(shown("pausePanel/pausePage"));
    EXPECT_FALSE(shown("pausePanel/endNowPage"));
    EXPECT_FALSE(engine.quitRequested());
    engine.pushInput({engine::InputEvent::Kind::Back, {}});
    engine.runFrame(frame);
    EXPECT_TRUE(engine.quitRequested());
}

// The countdown runs to its end under the pause page, but play starts only with Resume; a Resume
// before GO leaves the clock at 02:00 until GO.
TEST_F(GameScenario, APauseDuringTheCountdownHoldsPlayUntilResume) {
    struct Case {
        const char* name;
        bool backKey;
        bool resumeBeforeGo;
    };
    // The countdown's dimmed layer takes taps, so that no cell is daubed before GO: the pause
    // button's own operation stands for it.
    const Case cases[] = {{"back key, resumed after GO", true, false},
                          {"pause operation, resumed after GO", false, false},
                          {"back key, resumed before GO", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(Gametype::SingleCardEasy);
        ASSERT_TRUE(runUntil([this] { return shown("countdownObj/Disc/countDownText_3"); }, 3));
        if (c.backKey) {
            pressBack();
        } else {
            game().PauseGame();
            runFrames(1);
        }
        ASSERT_TRUE(shown("pausePanel/pausePage"));
        // Half a second keeps the pause inside the countdown; five seconds carries it past GO.
        runFor(c.resumeBeforeGo ? 0.5 : 5);
        EXPECT_EQ(called(), 0u);
        EXPECT_FALSE(game().startNumber);
        EXPECT_FALSE(clock().startTimer);
        EXPECT_EQ(textOf("TopBar/ClockPill/timerText"), "02:00");
        EXPECT_FALSE(shown("FireFlies/fireFliesEff_0"));

        runFor(0.4);
        tap("pausePanel/pausePage/ResumeBtn");
        if (c.resumeBeforeGo) {
            // About 1.9 seconds have now passed since the 3 appeared and GO has not come, so
            // Resume alone must start neither the clock nor the balls.
            runFor(1);
            EXPECT_EQ(called(), 0u);
            EXPECT_FLOAT_EQ(clock().totalTime, 120) << "the clock waits for GO";
            playToFirstBall();
        }
        // In the cases resumed after GO, nothing has run since the tap, so the first ball must be
        // called as soon as play resumes.
        EXPECT_EQ(called(), 1u);
        EXPECT_TRUE(game().startNumber);
        EXPECT_TRUE(clock().startTimer);
        EXPECT_TRUE(shown("FireFlies/fireFliesEff_0"));
        runFor(0.5);
        EXPECT_EQ(textOf("TopBar/ClockPill/timerText"), "01:59");
    }
}

// Over is final: a game ended during the countdown calls no ball, its clock never moves and no
// extra-time offer opens over the game-over panel.
TEST_F(GameScenario, EndNowDuringTheCountdownEndsTheGameForGood) {
    open(Gametype::SingleCardEasy);
    ASSERT_TRUE(runUntil([this] { return shown("countdownObj/Disc/countDownText_3"); }, 3));
    pressBack();
    runFor(0.4);
    tap("pausePanel/pausePage/EndNowBtn");
    runFor(0.4);
    tap("pausePanel/endNowPage/EndNow_EndBtn");
    ASSERT_TRUE(shown("gameOverPanel"));
    // Longer than the whole 120-second clock: had it still been running, it would have reached
    // zero and brought up the offer or the banner.
    runFor(130);
    EXPECT_EQ(called(), 0u);
    EXPECT_FLOAT_EQ(clock().totalTime, 120);
    EXPECT_FALSE(clock().startTimer);
    EXPECT_FALSE(game().startNumber);
    EXPECT_FALSE(shown("watchVideoPopup"));
    EXPECT_FALSE(shown("timeUpObj"));
    EXPECT_FALSE(shown("FireFlies/fireFliesEff_0"));
}

// A pause over the extra-time offer comes back to the offer, still open to either answer.
TEST_F(GameScenario, APauseOverTheExtraTimeOfferReturnsToTheOffer) {
    for (const bool watch : {true, false}) {
        SCOPED_TRACE(watch ? "watched" : "declined");
        open(Gametype::SingleCardEasy);
        GameServices::showRewardedAd = [](std::function<void()> onRewarded) { onRewarded(); };
        playToFirstBall();
        clock().totalTime = 1;
        ASSERT_TRUE(runUntil([this] { return shown("watchVideoPopup"); }, 3));
        pressBack();
        ASSERT_TRUE(shown("pausePanel/pausePage"));
        runFor(0.5);
        tap("pausePanel/pausePage/ResumeBtn");
        runFor(3);
        EXPECT_TRUE(shown("watchVideoPopup"));
        EXPECT_FALSE(shown("timeUpObj"));
        EXPECT_FALSE(shown("gameOverPanel"));
        EXPECT_FALSE(clock().startTimer);
        EXPECT_FALSE(game().startNumber);

        tap(watch ? "watchVideoPopup/Body/WatchVideoButton" : "watchVideoPopup/Body/noThanksButton");
        EXPECT_FALSE(shown("watchVideoPopup"));
        // Only a refusal ends the game; the watched case goes on with the clock running.
        EXPECT_EQ(shown("gameOverPanel"), !watch);
        if (watch) {
            EXPECT_TRUE(clock().startTimer);
            // The tolerance allows for the frame in which the tap was processed.
            EXPECT_NEAR(clock().totalTime, 30, 0.1);
        }
    }
}

TEST_F(GameScenario, TodaysBestFollowsTheDateAcrossReplaysAndContinueGoesToTheMenu) {
    struct Game {
        const char* date;
        int score;
        const char* todaysBest;
        const char* allTimeBest;
    };
    // A new date starts today's best again at 400 while the all-time 900 stands. On that same day
    // 600 raises it, and the lower 500 leaves it at 600.
    const Game games[] = {{"2027-03-01", 900, "900", "900"},
                          {"2027-03-02", 400, "400", "900"},
                          {"2027-03-02", 600, "600", "900"},
                          {"2027-03-02", 500, "600", "900"}};
    open(Gametype::DualCardEasy);
    for (const Game& played : games) {
        SCOPED_TRACE(fmt::format("{} scoring {}", played.date, played.score));
        engine::Clock::setDateOverride(played.date);
        playToFirstBall();
        // No cell is daubed, so the game's final score is exactly this amount.
        game().UpdateScore(played.score);
        endFromThePausePanel();
        EXPECT_EQ(textOf("gameOverPanel/panelParent/todaysBestScoreText"), played.todaysBest);
        EXPECT_EQ(textOf("gameOverPanel/panelParent/allTimeBestScoreText"), played.allTimeBest);
        runFor(0.4);
        // Replay loads the next game itself, in the same mode, so the loop does not call open()
        // again.
        tap("gameOverPanel/panelParent/ReplayBtn");
        EXPECT_EQ(MenuScript::myGameType, Gametype::DualCardEasy);
    }
    // The opening game and four replays make five: the fifth is counted although it has not been
    // finished, so a game counts when it starts.
    EXPECT_EQ(SettingsStore::instance().getInt("GameCount"), 5);

    playToFirstBall();
    endFromThePausePanel();
    // The continue button comes in late, so it must be absent now and present 1.1 seconds on.
    EXPECT_FALSE(shown("gameOverPanel/panelParent/submitBtn"));
    runFor(1.1);
    tap("gameOverPanel/panelParent/submitBtn");
    // Exactly one load also shows that none of the replays passed through the menu.
    EXPECT_EQ(menuLoads, 1);
    EXPECT_FALSE(GameController::inst);
}

} // namespace
