/*
 * Builds a small stand-alone game screen in code, with the controller, clock, cards, ball strip
 * and panels wired to each other, and lets a test play it. Construction resets the shared state,
 * picks the mode and loads the screen as scene 2; after that the test steps frames, waits for
 * balls with a limit on game time, and taps or marks cells. Lookups go by object name, so the
 * names given while building must match those asked for later. Failed lookups and waits for a ball
 * throw, which ends the test at the cause.
 */
#include "tests/support/GameScreen.h"

#include "core/GameServices.h"
#include "core/NumberValues.h"
#include "platform/audio/AudioSystem.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LoopAnimation.h"
#include "platform/ui/Text.h"
#include "powerups/PowerupEvents.h"
#include "screens/AudioManager.h"
#include "screens/MenuScript.h"
#include "screens/UIButtonClickAnimation.h"
#include "tests/support/RunFramesUntil.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

using engine::Object;
using engine::Vec2;

// A sprite known by its name alone, with a nominal size of 40 x 40 and no image behind it, enough
// for a test to tell which picture is shown.
render::SpriteRef sprite(std::string name) {
    return std::make_shared<const render::Sprite>(render::Sprite{std::move(name), "", {40, 40}, nullptr});
}

engine::AudioClipRef clip(std::string name) {
    return std::make_shared<const engine::AudioClip>(engine::AudioClip{std::move(name), {}, 1.0});
}

// The position is relative to the parent. Objects are created active unless told otherwise, so
// panels that start hidden pass false.
Object& place(Object& parent, std::string name, Vec2 position = {}, bool active = true) {
    Object& object = parent.createChild(std::move(name));
    object.setAnchoredPosition(position);
    object.setActive(active);
    return object;
}

engine::Text& text(Object& parent, std::string name, bool active = true) {
    return place(parent, std::move(name), {}, active).addComponent<engine::Text>();
}

engine::Image& image(Object& parent, std::string name, bool active = true) {
    return place(parent, std::move(name), {}, active).addComponent<engine::Image>();
}

// Puts the image and the button on one object and returns the button. An empty `onClick` adds no
// handler, as for the card cells, whose clicks are not wired here.
engine::Button& button(Object& parent, std::string name, Vec2 position, std::function<void()> onClick = {}) {
    Object& object = place(parent, std::move(name), position);
    object.addComponent<engine::Image>();
    auto& result = object.addComponent<engine::Button>();
    if (onClick)
        result.addClickHandler(std::move(onClick));
    return result;
}

// 25 cells in row-major order, letter by column, 120 units apart around the board's centre.
CellList buildCard(Object& board, AudioManager& audio) {
    CellList cells;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            // Rows run downwards while y grows upwards: cell 0 lies at (-240, 240), and cell 7, in
            // row 1 and column 2, at (0, 120).
            Object& cellObject = place(
                board, fmt::format("Cell{}", row * 5 + column),
                {-240.0f + 120.0f * static_cast<float>(column), 240.0f - 120.0f * static_cast<float>(row)});
            auto& cell = cellObject.addComponent<CellData>();
            engine::Button& clickable = button(cellObject, "Button", {});
            clickable.object().addComponent<UIButtonClickAnimation>();
            cell.celltype = static_cast<cellType>(column);
            // The cell refers to the child that carries the button, not to its own object;
            // `tap(CellData&)` aims at that child.
            cell.button = clickable.object().handle();
            cell.valueTxt = engine::ref(&text(clickable.object(), "Value"));
            cell.buttonImg = engine::ref(&image(clickable.object(), "Daub", false));
            cell.starImg = engine::ref(&image(clickable.object(), "Star", false));
            cell.occupiedImg = sprite("daub");
            cell.occupiedStarImg = sprite("star");
            cell.occupiedTextColor = engine::Color::white();
            cell.goldenStarImg = sprite("golden_1");
            cell.golden_2_StarImg = sprite("golden_2");
            cell.golden_3_StarImg = sprite("golden_3");
            cell.golden_4_StarImg = sprite("golden_4");
            cell.daubScoreText = engine::ref(&text(cellObject, "DaubScore", false));
            cell.penalityScoreText = engine::ref(&text(cellObject, "Penalty", false));
            cell.particles = place(cellObject, "Particles", {}, false).handle();
            cell.audioManager = engine::ref(&audio);
            cells.push_back(engine::ref(&cell));
        }
    return cells;
}

// The function builds one ball onto the root it is given and captures nothing, so it can run again
// for further balls.
engine::Prefab ballTemplate() {
    return {"Ball", [](Object& root) {
                auto& values = root.addComponent<NumberValues>();
                engine::Image& background = image(root, "Bg");
                background.object().addComponent<engine::LoopAnimation>().playing = true;
                values.numValTxt = engine::ref(&text(root, "Number"));
                values.letterTxt = engine::ref(&text(root, "Letter"));
                Object& ringBacking = place(root, "RingBg", {}, false);
                auto& ring = image(ringBacking, "Ring");
                // The ring starts full; it sits under a backing object that starts hidden, so it
                // does not show until that is activated.
                ring.filled = true;
                ring.setFillAmount(1);
                values.progressBarBg = ringBacking.handle();
                values.mask = engine::ref(&ring);
                // The five backgrounds are in letter order, B to O.
                values.setBackground(engine::ref(&background),
                                     {sprite("ball_B"), sprite("ball_I"), sprite("ball_N"), sprite("ball_G"),
                                      sprite("ball_O")});
            }};
}

// Builds the objects and fills in the controller's references by hand. The audio manager comes
// first because the cards refer to it, and both the single and the dual board are built whatever
// the mode, both hidden. Click handlers hold the controller by reference, so it must live as long
// as their buttons.
void buildScreen(Object& root) {
    Object& audioObject = place(root, "Audio");
    auto& audio = audioObject.addComponent<AudioManager>();
    audio.audioSource = engine::ref(&place(audioObject, "Effects").addComponent<engine::AudioSource>());
    audio.bgmAudioSource = engine::ref(&place(audioObject, "Music").addComponent<engine::AudioSource>());
    audio.cellClickSound = clip("cellClick");
    audio.wrongCellClickedSound = clip("wrongCellClick");
    audio.bingoLineSound = clip("bingoLine");
    audio.powerUpActivatedSound = clip("powerUpActivated");
    audio.bgMusic = clip("bgMusic");
    audio.gameOverSound = clip("gameOver");

    // `game()` finds the controller by this name, and `clock()` finds the timer by "Clock".
    Object& gameObject = place(root, "Game");
    auto& game = gameObject.addComponent<GameController>();

    Object& clockObject = place(root, "Clock", {0, 850});
    auto& clock = clockObject.addComponent<Timer>();
    engine::Text& display = text(clockObject, "TimerText");
    display.object().addComponent<engine::LoopAnimation>();
    clock.setTimerText(engine::ref(&display));
    clock.setTimerSprites({sprite("timer_0"), sprite("timer_1"), sprite("timer_2")});
    engine::Text& notice = text(clockObject, "Notice", false);
    clock.timeRemainingText = engine::ref(&notice);
    clock.timeRemainingImg = engine::ref(&image(notice.object(), "NoticeImg"));
    Object& countdown = place(clockObject, "Countdown", {}, false);
    clock.countdownObj = countdown.handle();
    clock.countDownText_3 = place(countdown, "3", {}, false).handle();
    clock.countDownText_2 = place(countdown, "2", {}, false).handle();
    clock.countDownText_1 = place(countdown, "1", {}, false).handle();
    clock.countDownText_GO = place(countdown, "GO", {}, false).handle();
    clock.timeUpObj = place(clockObject, "TimeUp", {}, false).handle();

    game.audioManager = engine::ref(&audio);
    game.loadingPage = place(root, "Loading", {}, false).handle();
    game.gameBg = engine::ref(&image(root, "Background"));
    game.gameBgList = {sprite("bg_0"), sprite("bg_1"), sprite("bg_2")};
    game.scoreTxt = engine::ref(&text(root, "Score"));
    engine::Text& banner = text(root, "Appreciation", false);
    game.appreciationText = engine::ref(&banner);
    game.appreciationImg = engine::ref(&image(banner.object(), "Picture"));
    game.niceDaubSpr = sprite("nice");
    game.greatDaubSpr = sprite("great");
    game.excellentDaubSpr = sprite("excellent");
    game.goldenStarImg = sprite("golden_1");

    game.numT = place(root, "Strip", {300, 650}).handle();
    game.numTemplate = ballTemplate();
    game.ballsAudioSource = engine::ref(&place(root, "Voice").addComponent<engine::AudioSource>());
    // The lists start at index 0 and the numbers at 1, so number n has its clip at index n - 1.
    for (int n = 1; n <= 50; ++n)
        game.ballsSounds_50.push_back(clip(fmt::format("call50_{}", n)));
    for (int n = 1; n <= 75; ++n)
        game.ballsSounds_75.push_back(clip(fmt::format("call75_{}", n)));

    Object& single = place(root, "SingleBoard", {}, false);
    game.singleBoard = single.handle();
    // Both lists start with the same 25 cells in row-major order; the dual boards below are filled
    // the same way.
    game.boardCells = buildCard(single, audio);
    game.allCells = game.boardCells;

    Object& dual = place(root, "DualBoard", {}, false);
    game.dualBoard = dual.handle();
    Object& cards = place(dual, "Cards", {-10, 0});
    game.boardTransform = cards.handle();
    // The boards are far enough apart not to cover each other: the cell centres of the first span
    // y 60 to 540, those of the second -690 to -210.
    Object& board1 = place(cards, "Board1", {0, 300});
    Object& board2 = place(cards, "Board2", {0, -450});
    game.dualboardBoard1 = board1.handle();
    game.dualboardBoard2 = board2.handle();
    game.FirstBoardAllCells = buildCard(board1, audio);
    game.FirstBoardCells = game.FirstBoardAllCells;
    game.secondBoardAllCells = buildCard(board2, audio);
    game.secondBoardCells = game.secondBoardAllCells;
    game.card1_Btn =
        engine::ref(&button(root, "Card1Btn", {-300, -880}, [&game] { game.MoveToFirstBoard(); }));
    game.card2_Btn =
        engine::ref(&button(root, "Card2Btn", {300, -880}, [&game] { game.MoveToSecondBoard(); }));

    engine::Button& bingo = button(root, "BingoBtn", {0, -760}, [&game] { game.CheckBingo(); });
    text(bingo.object(), "Caption").setText("BINGO");
    text(bingo.object(), "WrongLabel", false);
    game.singleCardBingoBtn = bingo.object().handle();

    game.pausePanel = place(root, "PausePanel", {}, false).handle();
    game.gameOverPanel = place(root, "GameOverPanel", {}, false).handle();
    game.bonusStorePage = place(root, "StorePage", {}, false).handle();
    Object& offer = place(root, "Offer", {}, false);
    game.watchVideoPopup = offer.handle();
    Object& window = place(offer, "Window");
    button(window, "Watch", {0, 100}, [&game] { game.WatchVideoButtonClick(); });
    game.noThanksButton =
        button(offer, "NoThanks", {0, -300}, [&game] { game.NoThanksButtonClick(); }).object().handle();
    // `button` makes an active object, so the decline button is hidden separately; opening the
    // offer does not by itself show it.
    game.noThanksButton->setActive(false);

    Object& blackout = place(root, "Blackout", {}, false);
    game.blackoutObj = blackout.handle();
    game.bloackoutTextList = {place(blackout, "Part1", {}, false).handle(),
                              place(blackout, "Part2", {}, false).handle()};
    game.bingoAnimObj = {place(root, "BingoAnim1", {}, false).handle(),
                         place(root, "BingoAnim2", {}, false).handle()};
    game.fireFliesEff = {place(root, "FireFly1").handle(), place(root, "FireFly2").handle()};
    // These get no reference in the controller; they exist, hidden, under their names.
    for (const char* name : {"ExtraBallDetail", "FreeDaubDetail", "BallTimerDetail", "SelectNumberPanel",
                             "SelectedNumberPanel", "SelectThreeNumberPanel", "BottomButtons", "ModeSelect"})
        place(root, name, {}, false);
    game.ballsScrollView = game.numT;
}

} // namespace

// The order matters: the shared state is cleared first, then the seed and mode are set, then
// `beforeOpen` runs, and the scene is loaded last. So `beforeOpen` can store settings or change
// the mode without the resets undoing it, and the screen opens on what it left.
GameScreen::GameScreen(Gametype mode, std::uint64_t seed, const std::function<void()>& beforeOpen) {
    engine::SettingsStore::instance().close();
    engine::Log::clearRecent();
    engine::AudioSystem::clearHistory();
    engine::Haptics::resetCount();
    GameServices::Reset();
    ConnectPowerupEvents();
    engine::Random::seed(seed);
    MenuScript::myGameType = mode;
    if (beforeOpen)
        beforeOpen();
    engine.registerScene(2, buildScreen);
    engine.loadScene(2);
}

GameScreen::~GameScreen() {
    GameServices::Reset();
    // The mode is a static that outlives the screen, so it is put back for whatever runs next.
    MenuScript::myGameType = Gametype::SingleCardEasy;
}

GameController& GameScreen::game() const {
    auto* controller = at("Game").getComponent<GameController>();
    if (!controller)
        throw std::runtime_error("the screen has no game controller");
    return *controller;
}

Timer& GameScreen::clock() const {
    auto* timer = at("Clock").getComponent<Timer>();
    if (!timer)
        throw std::runtime_error("the screen has no clock");
    return *timer;
}

engine::Object& GameScreen::at(std::string_view path) const {
    // Searches from the scene's root. The cast lets const helpers such as `game()` and `cell()`
    // use the lookup; the object found can still be changed.
    Object* found = const_cast<engine::Engine&>(engine).sceneRoot().find(path);
    if (!found)
        throw std::runtime_error("no object at " + std::string(path));
    return *found;
}

void GameScreen::runFrames(int frames) {
    for (int i = 0; i < frames; ++i)
        engine.runFrame(frame);
}

void GameScreen::runFor(double seconds) {
    // Rounds to the nearest whole number of frames, so a time under half a frame runs none.
    runFrames(static_cast<int>(std::lround(seconds / frame)));
}

bool GameScreen::runUntil(const std::function<bool()>& done, double limitSeconds) {
    return runGameTimeUntil(engine, done, limitSeconds);
}

void GameScreen::playToFirstBall() {
    if (!runUntil([this] { return numberCount() >= 1; }, 10))
        throw std::runtime_error("no first ball");
}

void GameScreen::runToBallClock() {
    if (!runUntil([this] { return game().ballTimerStart; }, 10))
        throw std::runtime_error("the ball clock did not start");
}

// Plays on until the ball being called is on the card and not yet daubed, and returns its cell
// with the ball clock running. Balls that do not fit pass by undaubed.
CellData& GameScreen::runToBallOnCard(Card card) {
    for (;;) {
        const int called = numberCount();
        runToBallClock();
        if (CellData* cell = cellWithNumber(card, game().currentNumber); cell && !cell->occupied)
            return *cell;
        // `called` was read before the wait for the clock. When a ball arrived during that wait,
        // the count is already higher, and the loop looks at the same ball once more before it
        // waits for the next; that costs a round but skips nothing.
        if (!runUntil([&] { return numberCount() > called; }, 10))
            throw std::runtime_error("no further ball");
    }
}

// The centre is taken before the frame runs, and press and release go into the same frame, so an
// object that moves is tapped where it was.
void GameScreen::tap(engine::Object& object) {
    const Vec2 centre = object.worldRect().center();
    engine.pushInput({engine::InputEvent::Kind::PointerDown, centre});
    engine.pushInput({engine::InputEvent::Kind::PointerUp, centre});
    engine.runFrame(frame);
}

void GameScreen::tap(CellData& cell) {
    tap(*cell.button);
}

void GameScreen::pressBack() {
    engine.pushInput({engine::InputEvent::Kind::Back, {}});
    engine.runFrame(frame);
}

CellData& GameScreen::cell(Card card, int row, int column) const {
    const GameController& controller = game();
    const CardGrid& grid = card == Card::Single  ? controller.mainbingoCard
                           : card == Card::First ? controller.firstbingoCard
                                                 : controller.secondbingoCard;
    CellData* found = grid.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)).get();
    // An empty place in the grid is reported here instead of being handed out as a null reference.
    if (!found)
        throw std::runtime_error(fmt::format("no cell at ({},{})", row, column));
    return *found;
}

// Searches row by row and returns null when the number is not on the card. It reads through
// `cell`, so a grid with an empty place throws instead of giving null.
CellData* GameScreen::cellWithNumber(Card card, int number) const {
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (CellData& found = cell(card, row, column); found.value == number)
                return &found;
    return nullptr;
}

// Sets the flag directly: no tap is sent, so the click's own effects do not run. Use `tap` when
// those matter.
void GameScreen::mark(Card card, const std::vector<std::pair<int, int>>& cells) {
    for (auto [row, column] : cells)
        cell(card, row, column).occupied = true;
}

void GameScreen::markRow(Card card, int row) {
    for (int column = 0; column < 5; ++column)
        cell(card, row, column).occupied = true;
}

void GameScreen::markColumn(Card card, int column) {
    for (int row = 0; row < 5; ++row)
        cell(card, row, column).occupied = true;
}

// Gives the lowest missing number. With 25 cells on a card, at least one of 1 to 26 is missing, so
// the result is at most 26.
int GameScreen::numberNotOn(Card card) const {
    for (int number = 1; number <= 50; ++number)
        if (!cellWithNumber(card, number))
            return number;
    throw std::runtime_error("every number is on the card");
}

int GameScreen::numberCount() const {
    return state()["numberCount"].get<int>();
}

// The constructor clears the history, so clips played before this screen was built are not in the
// list. Order and repeats are kept as the history has them.
std::vector<std::string> GameScreen::playedClips() {
    std::vector<std::string> names;
    for (const auto& record : engine::AudioSystem::history())
        names.push_back(record.clip);
    return names;
}

// Counts lines whose whole text is equal to `text`; a line that merely contains it does not count.
// The log is cleared when a `GameScreen` or an `AppScreen` is constructed.
int loggedCount(std::string_view text) {
    const auto lines = engine::Log::recentLines();
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == text; }));
}

} // namespace testsupport
