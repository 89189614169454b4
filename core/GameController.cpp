/*
 * Runs one bingo game on the play screen: it deals the cards and the ball order from a single
 * seed, gates the per-frame play, settles bingo claims, and handles pause, extra time and the end
 * of the game. The number pools are filled before the cards, because the cards draw from them.
 * Cards are handled as views onto the controller's own lists and grids, so daubs, claims and the
 * blackout check work on the same state. Play moves only while `startNumber` is set, and pausing
 * saves the running switches so that resuming can put them back. Game events are passed on to the
 * registered listeners.
 */
#include "core/GameController.h"

#include "core/CellType.h"
#include "core/Feedback.h"
#include "core/GameListener.h"
#include "core/GameMode.h"
#include "core/GameServices.h"
#include "core/PlaySwitches.h"
#include "core/SettingKeys.h"
#include "core/Timer.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Random.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "rules/Judgement.h"
#include "rules/ScoreRules.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

using engine::Log;
using engine::Object;

namespace {

constexpr int cardSize = 5;
// The index of the centre cell (2, 2), the free space, in a card's to-daub list as authored.
constexpr std::size_t centreCellIndex = 12;
constexpr double patternCellSeconds = 0.05;
constexpr double celebrationStepSeconds = 0.05;

// A fresh game seed drawn from the engine's shared generator (which `--seed` and tests may seed):
// its top 30 bits.
std::uint64_t drawGameSeed() {
    return engine::Random::generator()() >> 34;
}

template <class T> void showObjectOf(const engine::WeakRef<T>& component, bool shown) {
    if (T* target = component.get())
        target->object().setActive(shown);
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Row and column must lie in 0..4, as nothing is checked here. The result is null when the handle
// at that place is empty.
CellData* cellAt(const CardGrid& grid, int row, int column) {
    return grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].get();
}

std::string cellName(int row, int column) {
    return fmt::format("({},{})", row, column);
}

// Removing the entry shifts the later ones down, so a second call on the same list would take out
// an ordinary cell. A list of 12 entries or fewer is left as it is.
void removeCentreCell(CellList& cells) {
    if (cells.size() > centreCellIndex)
        cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(centreCellIndex));
}

// Flattens the grid row by row: on a five-by-five card, row 2, column 3 lands at index 2 * 5 + 3 =
// 13. A missing cell is written as null so that the cells after it keep their index.
nlohmann::json cardJson(const CardGrid& grid) {
    auto cells = nlohmann::json::array();
    for (const auto& row : grid)
        for (const auto& handle : row) {
            const CellData* cell = handle.get();
            cells.push_back(cell ? nlohmann::json{{"value", cell->value}, {"occupied", cell->occupied}}
                                 : nlohmann::json(nullptr));
        }
    return cells;
}

} // namespace

// --- set-up ---

void GameController::awake() {
    // Set first, so that code which reaches the controller through `inst`, such as PlayRuns, finds
    // it from here on.
    inst = engine::ref(this);
    SetFireFlies(false);
    engine::show(loadingPage, true);
    mainTime = 3;
    shortTime = 1.5f;
    const Gametype mode = GameMode::current;
    Log::info("myGameType::" + GametypeName(mode));
    if (savedGameToResume) {
        // A resumed game was counted and announced when it started.
        pendingRestore = std::move(savedGameToResume);
        // Emptied so that a later game screen does not resume the same saved game again. The
        // restore itself is left to the first update, and the early return below skips the deal.
        savedGameToResume.reset();
        SetPlayAreaBackground();
        if (GameServices::requestInterstitial)
            GameServices::requestInterstitial();
        return;
    }
    // The deal is put off by 0.1 s behind the loading page. The rest of this method runs first, so
    // the game count is already stored when the cards are filled.
    switch (mode) {
    case Gametype::SingleCardEasy:
        invoke("StartSingleCardEasyGame", 0.1, [this] { StartSingleCardEasyGame(); });
        break;
    case Gametype::SingleCardHard:
        invoke("StartSingleCardHardGame", 0.1, [this] { StartSingleCardHardGame(); });
        break;
    case Gametype::DualCardEasy:
        invoke("StartDualCardEasyGame", 0.1, [this] { StartDualCardEasyGame(); });
        break;
    case Gametype::DualCardHard:
        invoke("StartDualCardHardGame", 0.1, [this] { StartDualCardHardGame(); });
        break;
    }
    auto& store = engine::SettingsStore::instance();
    const int gameCount = store.getInt(SettingKeys::GameCount) + 1;
    store.setInt(SettingKeys::GameCount, gameCount);
    SetPlayAreaBackground();
    if (GameServices::requestInterstitial)
        GameServices::requestInterstitial();
    GameServices::LogEvent(fmt::format("Bingo_Game_Start_{}", gameCount));
}

void GameController::StartSingleCardEasyGame() {
    StartGame(Gametype::SingleCardEasy);
}
void GameController::StartSingleCardHardGame() {
    StartGame(Gametype::SingleCardHard);
}
void GameController::StartDualCardEasyGame() {
    StartGame(Gametype::DualCardEasy);
}
void GameController::StartDualCardHardGame() {
    StartGame(Gametype::DualCardHard);
}

// Deals a new game. The dealer's draws are taken in a fixed order, first the ball shuffle, then
// the card cells, so moving one of these steps would change the game that a given seed produces.
void GameController::StartGame(Gametype mode) {
    GameMode::current = mode;
    // A requested seed (a game code dealt again, the daily game) takes no draw from the shared generator.
    gameSeed = (requestedSeed ? *requestedSeed : drawGameSeed()) % DealRandom::SeedLimit;
    // A request serves one deal. Left in place, it would make the next game repeat the same seed.
    requestedSeed.reset();
    dealer = DealRandom(gameSeed);
    powerupStream = PowerupStream(gameSeed);
    playClock = 0;
    wallClock = 0;
    pausedSeconds = 0;
    if (IsHardMode(mode))
        PopulateLists(mode, 15, 75, 5);
    else
        PopulateLists(mode, 10, 50, 5);
    engine::show(loadingPage, false);
    invoke("StartNumbers", 1.0, [this] { StartNumbers(); });
    if (IsDualMode(mode)) {
        CreateDualBoard();
        AssignDualBoardsToArray();
        engine::show(dualBoard, true);
    } else {
        CreateBoard();
        AssignToArray();
        engine::show(singleBoard, true);
    }
    // A missing cell is told as 0, not left out, so that the numbers after it keep their position
    // on the card.
    auto numbers = [](const CellList& cells) {
        std::vector<int> values;
        for (const auto& handle : cells)
            values.push_back(handle ? handle->value : 0);
        return values;
    };
    std::vector<std::vector<int>> cards;
    if (IsDualMode(mode))
        cards = {numbers(FirstBoardAllCells), numbers(secondBoardAllCells)};
    else
        cards = {numbers(boardCells)};
    GameListeners::Tell(
        [&](GameListener& listener) { listener.GameDealt(mode, gameSeed, boardValues, cards); });
}

// Fills the ball list with 1 to `topBall` and one pool for each letter. `startValue` is the length
// of a run, not its first number: with `startIndex` at 1, a run of 15 and a top of 75, the pools
// get 1-15, 16-30 and so on up to 61-75, leaving `startIndex` at 76. The lists are appended to and
// `startIndex` is not put back, so this expects empty lists and a fresh start index.
void GameController::PopulateLists(Gametype gametype, int startValue, int topBall, int numLists) {
    if (!IsValidGametype(gametype)) {
        Log::error("Invalid difficulty level.");
        return;
    }
    increment = IsHardMode(gametype) ? 15 : 10;
    for (int number = 1; number <= topBall; ++number)
        boardValues.push_back(number);
    for (int k = 0; k < numLists; ++k) {
        std::vector<int>* pool = GetTempList(k);
        if (!pool)
            break; // there are five letters
        for (int j = startIndex; j <= startIndex + startValue - 1 && j <= topBall; ++j)
            pool->push_back(j);
        startIndex += increment;
    }
    // Only the order of the balls is shuffled. The letter pools stay in ascending order, since
    // FillCells picks from them at a random index.
    ShuffleBlocks(boardValues);
}

void GameController::ShuffleBlocks(std::vector<int>& numbersList) {
    dealer.shuffle(numbersList);
}

// Gives the full pool of a letter, not the working copy that FillCells uses up. Null for an index
// outside 0..4 is what ends the loop in PopulateLists.
std::vector<int>* GameController::GetTempList(int index) {
    switch (index) {
    case 0:
        return &bvals;
    case 1:
        return &ivals;
    case 2:
        return &nvals;
    case 3:
        return &gvals;
    case 4:
        return &ovals;
    default:
        return nullptr;
    }
}

// FillCells erases the numbers it hands out, so each card has to start from fresh copies. A number
// therefore cannot repeat within a card, but it may appear on both dual cards.
void GameController::ResetWorkingPools() {
    bTempvals = bvals;
    iTempvals = ivals;
    nTempvals = nvals;
    gTempvals = gvals;
    oTempvals = ovals;
}

// Gives each cell a random number of its own letter. The order of `working` must match the letter
// indices, B = 0 to O = 4. Cells that are missing or have no valid letter are skipped without
// taking a draw from the dealer. `letterLists` may be null when the cells need not be collected by
// letter.
void GameController::FillCells(const CellList& cells, const std::array<CellList*, 5>* letterLists) {
    std::array<std::vector<int>*, 5> working{&bTempvals, &iTempvals, &nTempvals, &gTempvals, &oTempvals};
    for (const auto& handle : cells) {
        CellData* cell = handle.get();
        if (!cell)
            continue;
        const std::optional<int> letter = CellTypeIndex(cell->celltype);
        if (!letter)
            continue;
        std::vector<int>& pool = *working[static_cast<std::size_t>(*letter)];
        if (pool.empty()) {
            // More cells of one letter than the letter has numbers: the card is authored wrongly.
            Log::error(
                fmt::format("No number left for cell '{}' of letter {}", cell->object().name(), *letter));
            continue;
        }
        // Drawing without replacement: from a pool of 16, 17 and 18, a pick of 1 writes 17 to the
        // cell and leaves 16 and 18 for the next one.
        const int pick = dealer.range(0, static_cast<int>(pool.size()));
        cell->value = pool[static_cast<std::size_t>(pick)];
        if (auto* text = cell->valueTxt.get())
            text->setText(std::to_string(cell->value));
        pool.erase(pool.begin() + pick);
        if (letterLists)
            (*letterLists)[static_cast<std::size_t>(*letter)]->push_back(handle);
    }
}

void GameController::CreateBoard() {
    FillCards({SingleCard()}, true);
}

void GameController::AssignToArray() {
    PlaceOnGrids({SingleCard()});
}

void GameController::CreateDualBoard() {
    FillCards({FirstCard(), SecondCard()}, false);
}

void GameController::AssignDualBoardsToArray() {
    PlaceOnGrids({FirstCard(), SecondCard()});
}

// Fills the cards one after another from the same dealer, so their order matters for a given seed.
void GameController::FillCards(const std::vector<BingoCard>& cards, bool collectLetters) {
    const std::array<CellList*, 5> letters{&bType, &iType, &nType, &gType, &oType};
    for (const BingoCard& card : cards) {
        ResetWorkingPools();
        FillCells(card.toDaub, collectLetters ? &letters : nullptr);
    }
    // The centre leaves the to-daub lists only after filling, so the free space has a number too
    // and has taken its draw. `toDaub` refers to the controller's own list, which is why erasing
    // through a const view changes it.
    for (const BingoCard& card : cards)
        removeCentreCell(card.toDaub);
}

// Lays the full cell lists out row by row and renames each cell's object after its place. One
// cursor serves all the cards: at 7, every card's entry 7 goes to row 1, column 2. The shortest
// list ends the placement for all of them. Using the full lists, not the to-daub ones, keeps the
// centre cell at (2, 2).
void GameController::PlaceOnGrids(const std::vector<BingoCard>& cards) {
    for (int i = 0; i < cardSize; ++i)
        for (int j = 0; j < cardSize; ++j) {
            // The cursor is never reset, so a second placement would run past the lists.
            const auto at = static_cast<std::size_t>(count);
            if (count < 0 || std::any_of(cards.begin(), cards.end(),
                                         [at](const BingoCard& card) { return at >= card.allCells.size(); }))
                return;
            for (const BingoCard& card : cards) {
                card.grid[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = card.allCells[at];
                if (CellData* cell = card.allCells[at].get())
                    cell->object().rename(cellName(i, j));
            }
            ++count;
        }
}

// Adds up to 30 numbers from 1 to 74 that the ball list does not hold yet, without repeats. With 1
// to 50 already in the list only 51 to 74 are left, so 24 are added and the loop stops early.
void GameController::AddRandomNumberstoBoardNumbers() {
    std::vector<int> left;
    for (int number = 1; number <= 74; ++number)
        if (!contains(boardValues, number))
            left.push_back(number);
    for (int added = 0; added < 30 && !left.empty(); ++added) {
        const int pick = dealer.range(0, static_cast<int>(left.size()));
        boardValues.push_back(left[static_cast<std::size_t>(pick)]);
        left.erase(left.begin() + pick);
    }
}

// Calls no ball itself: it hands over to the timer's countdown, and the balls start with
// BeginPlay. The check is needed because this runs from a delayed call, and the game may have
// ended in the meantime.
void GameController::StartNumbers() {
    if (gameEnded)
        return;
    if (Timer* clock = Timer::instance.get())
        clock->StartCountDownNow();
}

// Starts play unless the pause page is up. In that case the start is only noted in `playDue`, and
// ResumeGame calls this method again, so no ball is called behind the pause page.
void GameController::BeginPlay() {
    if (gameEnded)
        return;
    if (paused) {
        playDue = true;
        return;
    }
    PlaySwitches::Set(PlaySwitches::Play, true);
    GenerateNumbers();
    EnableFireFliesEff();
}

// --- ball calling ---

void GameController::update() {
    // A resumed game is restored in the screen's first frame, once every component has started.
    if (pendingRestore) {
        const GameSnapshot saved = std::move(*pendingRestore);
        // Cleared before the restore, so that it happens in one frame only and needsFrames stops
        // asking for frames on its account.
        pendingRestore.reset();
        RestoreSnapshot(saved);
    }
    // Handled ahead of the `startNumber` check, so the key also works during the countdown, on the
    // pause page and after the game. It quits only when the game over panel can be seen.
    if (engine().backKeyPressed()) {
        Object* over = gameOverPanel.get();
        if (over && over->activeInHierarchy())
            engine().quit();
        else
            PauseGame();
    }
    // Unscaled time, so this clock also runs during a pause. Subtracting `pausedSeconds` gives the
    // time not spent paused: 90 s with 20 s of pause leaves 70 s. StartGame sets both to zero.
    wallClock += engine().time().unscaledDeltaTime;
    if (paused)
        pausedSeconds += engine().time().unscaledDeltaTime;
    if (!startNumber)
        return;

    // This branch is taken in every frame until Gameover clears the play switches, so
    // `blackoutStarted` is what keeps the celebration from starting more than once. The early
    // return also stops the ball clock, and with it further calls.
    if (CardComplete()) {
        PlaySwitches::Set(PlaySwitch::GameClock, false);
        if (!blackoutStarted) {
            blackoutStarted = true;
            Log::info("Gameover all cells cleared");
            startTask(ShowBlackoutObj());
        }
        return;
    }
    RunBallClock(engine().time().deltaTime);
}

// Asks through `inst` and reads no member directly, so the answer is simply false when there is no
// live controller.
bool GameController::PlayRuns() {
    const GameController* game = inst.get();
    return game && game->startNumber;
}

// A pending restore counts even though play is stopped, because update is what carries it out.
bool GameController::needsFrames() const {
    return pendingRestore || (startNumber && engine().time().timeScale > 0);
}

// In the dual modes both cards must be cleared; one empty list does not end the game. A list that
// was never filled would count as cleared too, so the question makes sense only once play has
// begun.
bool GameController::CardComplete() {
    // Asked every frame: the to-daub lists of `Cards()`, read without building the card views.
    if (IsDualMode(gameType()))
        return FirstBoardCells.empty() && secondBoardCells.empty();
    return allCells.empty();
}

// --- score ---

void GameController::UpdateScore(int val) {
    score += val;
    if (auto* text = scoreTxt.get())
        text->setText(std::to_string(score));
}

// Takes the whole amount or nothing, and a score equal to the amount is not enough: asked for 100,
// a score of 101 becomes 1, while 100 stays 100 and the result is false. `val` is passed as a
// positive number.
bool GameController::ReduceScore(int val) {
    if (score <= val)
        return false;
    score -= val;
    if (auto* text = scoreTxt.get())
        text->setText(std::to_string(score));
    return true;
}

// --- bingo claims ---

void GameController::CheckBingo() {
    HapticPulse();
    // The claim is taken as wrong until a check scores a pattern and clears the flag, so this has
    // to come before the checks.
    noBingo = true;
    const int scoreBefore = score;
    const Gametype mode = gameType();
    // Settles which dual card is in view first, since both the index in the claim report and the
    // checks below depend on it.
    if (IsDualMode(mode))
        CheckForBoard();
    // While this report is set, PatternScored collects the patterns in it and does not tell the
    // listeners about them one by one.
    claimInHand = ClaimReport{CardInViewIndex(), false, 0, {}, Now()};
    if (IsDualMode(mode)) {
        CheckDualHorizontal();
        CheckDualVertical();
        CheckDualRightDiagonally();
        CheckLeftDualDiagonally();
        CheckDualCorners();
    } else if (IsValidGametype(mode)) {
        // Each task runs at once up to its first wait, so each settles its first new pattern (and
        // the verdict) before the next line; the rest of a check runs in later frames.
        startTask(CheckHorizontal());
        startTask(CheckVertical());
        startTask(CheckRightDiagonally());
        startTask(CheckLeftDiagonally());
        startTask(CheckCorners());
    }
    Log::info(fmt::format("nobingo::{}", noBingo ? "True" : "False"));
    if (noBingo) {
        Log::info("No bingo");
        const bool taken = ReduceScore(ScoreRules::WrongClaimPenalty);
        // A wrong claim is heard as well as seen.
        if (auto* sounds = audioManager.get())
            sounds->PlayGameSound(GameSound::WrongCellClicked);
        // Started even when no points were taken, because the task also counts the wrong claim.
        startTask(SingleCardbingoBtn(taken));
    }
    ClaimReport claim = std::move(*claimInHand);
    // Cleared before the listeners are told. Checks that are still waiting will from now on report
    // what they find as late patterns, not as part of this claim.
    claimInHand.reset();
    claim.wrong = noBingo;
    // The net change during this call: two patterns found at once give twice `PatternPoints`, a
    // wrong claim gives the penalty as a negative number, or 0 when the score could not pay it.
    claim.points = score - scoreBefore;
    GameListeners::Tell([&](GameListener& listener) { listener.BingoClaimed(claim); });
}

void GameController::PatternScored(int card, const BingoPattern& pattern) {
    Log::info(PatternLogLine(pattern));
    if (claimInHand) {
        // Keeps the address, not a copy, so the pattern passed in must outlive the report. The
        // checks pass entries of the `BingoPatterns` table.
        claimInHand->patterns.push_back(&pattern);
        return;
    }
    // A row or column check of the last claim found a further pattern in a later frame.
    GameListeners::Tell([&](GameListener& listener) { listener.LatePatternScored(card, pattern, Now()); });
}

engine::Task GameController::CheckHorizontal() {
    return ScorePatterns(PatternKind::Row);
}

engine::Task GameController::CheckVertical() {
    return ScorePatterns(PatternKind::Column);
}

engine::Task GameController::CheckRightDiagonally() {
    return ScorePatterns(PatternKind::MainDiagonal);
}

engine::Task GameController::CheckLeftDiagonally() {
    return ScorePatterns(PatternKind::AntiDiagonal);
}

engine::Task GameController::CheckCorners() {
    return ScorePatterns(PatternKind::Corners);
}

// A single-card check: scores each complete, not yet scored pattern of `kind` on the card and
// bounces its cells one after another. The corners bounce all at once, with golden stars.
engine::Task GameController::ScorePatterns(PatternKind kind) {
    // The view stays in use across the waits below, so later patterns are judged by the card as it
    // is by then. With two complete rows, the first is scored at once and the second only after
    // five waits of 0.05 s, about 0.25 s later, when the claim has already been reported.
    BingoCard card = SingleCard();
    for (const BingoPattern& pattern : BingoPatterns) {
        if (pattern.kind != kind || card.Scored(pattern) || !card.Complete(pattern))
            continue;
        // Recorded before the first wait. Another claim made while the cells are still bouncing
        // then finds the pattern scored and cannot be paid for it again.
        card.RecordScored(pattern);
        noBingo = false;
        PatternScored(0, pattern);
        BingoInc();
        const bool allAtOnce = kind == PatternKind::Corners;
        for (const CardCell at : pattern.cells()) {
            if (CellData* cell = card.cell(at)) {
                if (auto* star = cell->starImg.get()) {
                    star->object().setActive(true);
                    if (allAtOnce)
                        star->setSprite(goldenStarImg);
                }
                cell->IncrementCellBingoCount();
            }
            startTask(TweenBingoButtons(at.row, at.column));
            if (!allAtOnce)
                co_await engine::wait(patternCellSeconds);
        }
        if (allAtOnce)
            co_await engine::wait(patternCellSeconds);
    }
}

// `bingoScore` adds up the pattern points alone. `score` also holds daub points and loses
// penalties, so the two drift apart during a game.
void GameController::BingoInc() {
    ++bingoCount;
    UpdateScore(ScoreRules::PatternPoints);
    bingoScore += ScoreRules::PatternPoints;
    if (auto* sounds = audioManager.get())
        sounds->PlayGameSound(GameSound::BingoLine);
    startTask(EnableBingoTextAnim());
}

engine::Task GameController::EnableBingoTextAnim() {
    // Handles, not a reference to the list: the objects may go while the celebration runs.
    const ObjectList shown = bingoAnimObj;
    // With five parts the loop takes 5 * 0.05 = 0.25 s and the last wait without reduced motion is
    // 0.75 s. The list has to stay below 20 parts for that wait to remain above zero.
    for (const auto& part : shown) {
        engine::show(part, true);
        co_await engine::wait(celebrationStepSeconds);
    }
    // A second in all over the card's header; shorter under reduced motion: the score has been
    // given already.
    co_await engine::wait(
        tween::reducedMotion() ? 0.5 : 1.0 - celebrationStepSeconds * static_cast<double>(shown.size()));
    for (const auto& part : shown)
        engine::show(part, false);
}

// Looks the cell up in `mainbingoCard`, so row and column are those of the single card. The bounce
// starts before the wait and thus at once; the haptic pulse is given even when the cell is
// missing.
engine::Task GameController::TweenBingoButtons(int i, int j) {
    if (CellData* cell = cellAt(mainbingoCard, i, j))
        if (Object* target = cell->button.get())
            tween::pulseScale(*target, 1.1f, 0.05f);
    HapticPulse();
    co_await engine::wait(0.01);
}

// Runs for wrong claims in the dual modes too. The count goes up before the first wait, so it is
// already right when CheckBingo tells the listeners about the claim.
engine::Task GameController::SingleCardbingoBtn(bool penaltyTaken) {
    ++wrongBingoCount;
    Log::info(fmt::format("wrong bingo count::{}", wrongBingoCount));
    // The "-100" shows only when the score had the points to give.
    if (!penaltyTaken)
        co_return;
    Object* button = singleCardBingoBtn.get();
    // The label is the button's second child. It is held by handle because the button may be gone
    // by the time the 1.5 s wait ends.
    engine::WeakRef<Object> label = button && button->childCount() > 1 ? button->child(1).handle() : nullptr;
    engine::show(label, true);
    if (Object* shown = label.get())
        if (auto* text = shown->getComponentInChildren<engine::Text>())
            text->setText("-100");
    co_await engine::wait(1.5);
    engine::show(label, false);
}

// --- dual cards ---

void GameController::MoveToFirstBoard() {
    ShowDualCard(1);
}

void GameController::MoveToSecondBoard() {
    ShowDualCard(2);
}

// Shows dual card `card` (1 or 2) and hides the other; its button takes no taps while it is current.
void GameController::ShowDualCard(int card) {
    const bool second = card == 2;
    engine::show(second ? dualboardBoard2 : dualboardBoard1, true);
    engine::show(second ? dualboardBoard1 : dualboardBoard2, false);
    if (auto* button = (second ? card2_Btn : card1_Btn).get())
        button->setInteractable(false);
    if (auto* button = (second ? card1_Btn : card2_Btn).get())
        button->setInteractable(true);
    // Compared before the flags are overwritten. Choosing the card already shown sets the boards
    // and buttons again but tells the listeners nothing. They get the card counted from 0, so card
    // 2 is told as 1.
    const bool switched = atSecondBoard != second;
    atFirstBoard = !second;
    atSecondBoard = second;
    if (switched)
        GameListeners::Tell([&](GameListener& listener) { listener.CardSwitched(second ? 1 : 0); });
}

// Works out the current dual card from how far the container has been moved: x = -400 means the
// first card and x = -900 the second. At any other place, including exactly -750 or 0, the flags
// keep their last values.
void GameController::CheckForBoard() {
    const Object* container = boardTransform.get();
    if (!container)
        return;
    const float x = container->anchoredPosition().x;
    const bool wasSecond = atSecondBoard;
    if (x > -750 && x < 0) {
        atFirstBoard = true;
        atSecondBoard = false;
    } else if (x > -1165 && x < -750) {
        atFirstBoard = false;
        atSecondBoard = true;
    }
    if (atSecondBoard != wasSecond)
        GameListeners::Tell([&](GameListener& listener) { listener.CardSwitched(atSecondBoard ? 1 : 0); });
}

// The slots are fixed: 0 is the single card, 1 and 2 are the dual cards. CardOf relies on this
// when it adds the card index to 1.
BingoCard GameController::SingleCard() {
    return cardModels[0].view();
}

BingoCard GameController::FirstCard() {
    return cardModels[1].view();
}

BingoCard GameController::SecondCard() {
    return cardModels[2].view();
}

std::vector<BingoCard> GameController::Cards() {
    if (IsDualMode(gameType()))
        return {FirstCard(), SecondCard()};
    return {SingleCard()};
}

// Gives nothing in a dual mode when neither flag is set, so callers must test the result.
std::optional<BingoCard> GameController::CardInView() {
    if (!IsDualMode(gameType()))
        return SingleCard();
    if (atFirstBoard)
        return FirstCard();
    if (atSecondBoard)
        return SecondCard();
    return std::nullopt;
}

// A dual-card check: scores each complete, not yet scored pattern of `kind` on the current dual
// card at once and stars its cells golden. `bingoCard` points at the grid it examined.
void GameController::ScoreDualPatterns(PatternKind kind) {
    // Anything but the first card counts as the second here, just as in CardInViewIndex, so the
    // card examined agrees with the index in the claim report.
    BingoCard card = atFirstBoard ? FirstCard() : SecondCard();
    // The view is a local, but its `grid` refers to the controller's own grid, so the pointer
    // stays good after this method returns.
    bingoCard = &card.grid;
    // There is no wait in this loop, so every pattern it finds belongs to the claim in hand. The
    // cells' own pattern counts are not raised on the dual cards.
    for (const BingoPattern& pattern : BingoPatterns) {
        if (pattern.kind != kind || card.Scored(pattern) || !card.Complete(pattern))
            continue;
        card.RecordScored(pattern);
        noBingo = false;
        PatternScored(atFirstBoard ? 0 : 1, pattern);
        BingoInc();
        for (const CardCell at : pattern.cells())
            if (CellData* cell = card.cell(at))
                if (auto* star = cell->starImg.get()) {
                    star->object().setActive(true);
                    star->setSprite(goldenStarImg);
                }
    }
}

void GameController::CheckDualHorizontal() {
    ScoreDualPatterns(PatternKind::Row);
}

void GameController::CheckDualVertical() {
    ScoreDualPatterns(PatternKind::Column);
}

void GameController::CheckDualRightDiagonally() {
    ScoreDualPatterns(PatternKind::MainDiagonal);
}

void GameController::CheckLeftDualDiagonally() {
    ScoreDualPatterns(PatternKind::AntiDiagonal);
}

void GameController::CheckDualCorners() {
    ScoreDualPatterns(PatternKind::Corners);
}

// --- game end, pause and extra time ---

void GameController::Gameover() {
    // Told once, before the panel shows: the panel clears `isBlackout` when it takes the bonus.
    if (!gameEnded) {
        // The end can be reached through the blackout or by declining extra time. `gameEnded` is
        // set just below, so a further call shows the panel again but does not report the game a
        // second time.
        const GameEndReport end{score, bingoScore, wrongDaubCount, wrongBingoCount, isBlackout};
        GameListeners::Tell([&](GameListener& listener) { listener.GameEnded(end); });
    }
    gameEnded = true;
    PlaySwitches::Set(PlaySwitches::Play, false);
    engine::show(gameOverPanel, true);
    SetFireFlies(false);
}

engine::Task GameController::ShowBlackoutObj() {
    engine::show(blackoutObj, true);
    // Set before the first wait, so the end report carries the blackout even if Gameover is
    // reached some other way during the celebration.
    isBlackout = true;
    // With three parts the celebration lasts 3 * 0.05 + 1.5 = 1.65 s before the game over panel
    // comes, or 0.9 s under reduced motion.
    const ObjectList parts = bloackoutTextList;
    for (const auto& part : parts) {
        engine::show(part, true);
        co_await engine::wait(celebrationStepSeconds);
    }
    co_await engine::wait(tween::reducedMotion() ? 0.75 : 1.5);
    engine::show(blackoutObj, false);
    Gameover();
}

// The player's own pause, with a haptic pulse. Going to the background calls ShowPausePage
// directly and gives none.
void GameController::PauseGame() {
    HapticPulse();
    ShowPausePage();
}

void GameController::ShowPausePage() {
    Timer* clock = Timer::instance.get();
    // A second pause (the back key on the pause page) keeps what the first one found running.
    if (!paused) {
        paused = true;
        // The running state has to be read before the switches are turned off below; read later,
        // it would be false throughout and resuming would start nothing.
        resumeBallCalling = startNumber;
        resumeBallClock = ballTimerStart;
        resumeClock = clock && clock->startTimer;
        resumeEffects = FireFliesShown();
        GameListeners::Tell([&](GameListener& listener) { listener.Paused(Now()); });
    }
    // The latest ball's ring stands still with the rest of play.
    PlaySwitches::Set(PlaySwitches::PlayAndBallClock, false);
    engine::show(pausePanel, true);
    SetFireFlies(false);
}

// The panel closes in any case, but play is touched only when the game was really paused and has
// not ended.
void GameController::ResumeGame() {
    engine::show(pausePanel, false);
    if (!paused || gameEnded)
        return;
    // Cleared before BeginPlay can be called below. With the flag still set, BeginPlay would only
    // note `playDue` again and the game would never start.
    paused = false;
    GameListeners::Tell([&](GameListener& listener) { listener.Resumed(Now()); });
    // What the pause stopped runs again, and only that: the countdown goes on to its GO, the
    // extra-time offer stays open with the clock at zero.
    if (playDue) {
        playDue = false;
        BeginPlay();
        // BeginPlay has just turned play on. The saved switches date from before play began, so
        // restoring them as well could turn it off again.
        return;
    }
    PlaySwitches::Set(PlaySwitch::BallCalling, resumeBallCalling);
    PlaySwitches::Set(PlaySwitch::BallClock, resumeBallClock);
    PlaySwitches::Set(PlaySwitch::GameClock, resumeClock);
    SetFireFlies(resumeEffects);
}

void GameController::ContinuePlay() {
    if (gameEnded)
        return;
    if (paused) {
        // During a pause the switches stay off and only the saved state is changed, so ResumeGame
        // will turn all three on.
        resumeBallCalling = true;
        resumeBallClock = true;
        resumeClock = true;
        return;
    }
    PlaySwitches::Set(PlaySwitches::Play, true);
}

// Acts only on the way to the background. Coming back does not resume the game; the pause page
// stays until the player leaves it.
void GameController::onApplicationPause(bool pausedByApp) {
    const Object* overPanel = gameOverPanel.get();
    if (!pausedByApp || gameEnded || paused || (overPanel && overPanel->activeInHierarchy()))
        return;
    ShowPausePage();
}

void GameController::ShowWatchVideoPopup() {
    GameListeners::Tell([&](GameListener& listener) { listener.ExtraTimeOffered(Now()); });
    Object* popup = watchVideoPopup.get();
    if (popup) {
        popup->setActive(true);
        if (popup->childCount() > 0)
            tween::popIn(popup->child(0), 0.35f);
    }
    // The button to decline appears 2 s after the offer, and it is scheduled even when there is no
    // popup object.
    invoke("ShowNoThanksButton", 2.0, [this] { ShowNoThanksButton(); });
}

void GameController::ShowNoThanksButton() {
    if (Object* button = noThanksButton.get()) {
        button->setActive(true);
        tween::popIn(*button, 0.35f);
    }
}

void GameController::WatchVideoButtonClick() {
    // Without an advert service the popup stays open and play stays stopped, so declining is then
    // the way on.
    if (!GameServices::showRewardedAd) {
        Log::info("No rewarded advert to show");
        return;
    }
    // The reward may come after this screen is gone: reach the controller through a handle.
    GameServices::showRewardedAd([self = engine::ref(this)] {
        GameController* controller = self.get();
        if (!controller)
            return;
        // Set before ContinuePlay starts the clock again, so that it does not run on from the time
        // already used up.
        if (Timer* clock = Timer::instance.get())
            clock->totalTime = 30;
        engine::show(controller->watchVideoPopup, false);
        // A reward earned while the game went to the background waits for Resume.
        controller->ContinuePlay();
        GameServices::LogEvent("WatchVideo_ExtraTime");
        GameListeners::Tell(
            [&](GameListener& listener) { listener.ExtraTimeAnswered(true, controller->Now()); });
    });
}

// The answer is told before Gameover, so listeners hear of the refusal before they hear that the
// game has ended.
void GameController::NoThanksButtonClick() {
    GameListeners::Tell([&](GameListener& listener) { listener.ExtraTimeAnswered(false, Now()); });
    engine::show(watchVideoPopup, false);
    Gameover();
}

void GameController::ThemeButtonClick() {
    engine::show(bonusStorePage, true);
}

// The stored index is checked at both ends: with four backgrounds, 0 to 3 are used, while -1 or 4
// only logs a warning and leaves the sprite as it is.
void GameController::SetPlayAreaBackground() {
    const int index = engine::SettingsStore::instance().getInt(CurrentSelectedGameBg);
    if (index >= 0 && static_cast<std::size_t>(index) < gameBgList.size()) {
        if (auto* background = gameBg.get())
            background->setSprite(gameBgList[static_cast<std::size_t>(index)]);
    } else {
        Log::warning("Invalid background index. Default background will be used.");
    }
}

void GameController::EnableFireFliesEff() {
    SetFireFlies(true);
}

void GameController::SetFireFlies(bool shown) {
    for (const auto& effect : fireFliesEff)
        engine::show(effect, shown);
}

// One active effect is enough, and an empty list gives false. ResumeGame then shows or hides all
// of them by this one answer.
bool GameController::FireFliesShown() const {
    return std::any_of(fireFliesEff.begin(), fireFliesEff.end(),
                       [](const engine::WeakRef<Object>& effect) { return effect && effect->activeSelf(); });
}

Gametype GameController::gameType() const {
    return GameMode::current;
}

// The pointer outlives the local card because `toDaub` refers to a list of the controller. It is
// null when CardInView has no answer.
CellList* GameController::CurrentToDaubList() {
    const std::optional<BingoCard> card = CardInView();
    return card ? &card->toDaub : nullptr;
}

// Goes by the list the cell belongs to, not by the card in view. A cell of the second dual card
// has index 1 and so gets slot 2; outside the dual modes it is slot 0.
BingoCard GameController::CardOf(const CellData& cell) {
    return cardModels[IsDualMode(gameType()) ? 1 + static_cast<std::size_t>(CardIndexOf(cell)) : 0].view();
}

int GameController::CardInViewIndex() const {
    return IsDualMode(gameType()) && !atFirstBoard ? 1 : 0;
}

// Compares addresses with the second card's full list. A cell not found there, single-card cells
// included, counts as card 0.
int GameController::CardIndexOf(const CellData& cell) const {
    for (const auto& handle : secondBoardAllCells)
        if (handle.get() == &cell)
            return 1;
    return 0;
}

nlohmann::json GameController::inspect() const {
    // Missing cells become null so that positions match the lists. The to-daub lists written with
    // this shrink as cells are daubed, while `cards` keeps showing the whole grid.
    auto values = [](const CellList& cells) {
        auto list = nlohmann::json::array();
        for (const auto& handle : cells)
            list.push_back(handle ? nlohmann::json(handle->value) : nlohmann::json(nullptr));
        return list;
    };
    nlohmann::json state{
        {"gameType", GametypeName(gameType())},
        {"gameSeed", gameSeed},
        {"score", score},
        {"bingoScore", bingoScore},
        {"blackoutBonus", blackoutBonus},
        {"currentNumber", currentNumber},
        {"newValues", newValues},
        {"numberCount", numberCount},
        {"boardValues", boardValues},
        {"timer", timer},
        {"mainTime", mainTime},
        {"shortTime", shortTime},
        {"currentValue", currentValue},
        {"startNumber", startNumber},
        {"ballTimerStart", ballTimerStart},
        {"canPowerupClick", canPowerupClick},
        {"wrongDaubCount", wrongDaubCount},
        {"wrongBingoCount", wrongBingoCount},
        {"atFirstBoard", atFirstBoard},
        {"atSecondBoard", atSecondBoard},
        {"isBlackout", isBlackout},
        {"bingoCount", bingoCount},
        {"starCount", starCount},
        {"selected", selected},
        {"selectedNumbers", selectedNumbers},
        {"shortTimer", shortTimer},
        {"Hcleared", Hcleared},
        {"Vcleared", Vcleared},
        {"rightDiag", rightDiag},
        {"leftDiag", leftDiag},
        {"corners", corners},
        {"firstHcleared", firstHcleared},
        {"firstVcleared", firstVcleared},
        {"firstrightDiag", firstrightDiag},
        {"firstleftDiag", firstleftDiag},
        {"firstcorners", firstcorners},
        {"secondHcleared", secondHcleared},
        {"secondVcleared", secondVcleared},
        {"secondrightDiag", secondrightDiag},
        {"secondleftDiag", secondleftDiag},
        {"secondcorners", secondcorners},
        {"allCells", values(allCells)},
        {"FirstBoardCells", values(FirstBoardCells)},
        {"secondBoardCells", values(secondBoardCells)},
    };
    // An array in every mode, with two entries for dual cards, the first card first, and one entry
    // otherwise.
    auto cards = nlohmann::json::array();
    if (IsDualMode(gameType())) {
        cards.push_back(cardJson(firstbingoCard));
        cards.push_back(cardJson(secondbingoCard));
    } else {
        cards.push_back(cardJson(mainbingoCard));
    }
    state["cards"] = std::move(cards);
    return state;
}
