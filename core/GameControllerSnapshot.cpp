// Capturing the game in play and restoring it on a fresh game screen.
#include "core/CellType.h"
#include "core/GameController.h"
#include "core/GameMode.h"
#include "core/NumberValues.h"
#include "core/PlaySwitches.h"
#include "core/Timer.h"
#include "platform/log/Log.h"
#include "rules/BallSchedule.h"

#include <algorithm>
#include <fmt/format.h>

using engine::Object;

namespace {

constexpr std::size_t centreCell = 12;
// A finished ring: the older balls' rings have run out.
constexpr float spentRing = 0.0001f;

bool activeInScene(const engine::WeakRef<Object>& object) {
    const Object* target = object.get();
    return target && target->activeInHierarchy();
}

// A cell is star-marked when a powerup daub marked it: its star shows the powerup star sprite.
bool starMarked(const CellData& cell) {
    const engine::Image* star = cell.starImg.get();
    return cell.occupied && star && star->object().activeSelf() && star->sprite == cell.occupiedStarImg &&
           cell.cellBingoCount == 0;
}

GameSnapshot::Card captureCard(const CardGrid& grid, const std::vector<int>& rows,
                               const std::vector<int>& columns, bool mainDiagonal, bool antiDiagonal,
                               bool corners) {
    GameSnapshot::Card card;
    for (std::size_t i = 0; i < 25; ++i) {
        const CellData* cell = grid[i / 5][i % 5].get();
        if (!cell)
            continue;
        card.values[i] = cell->value;
        card.marked[i] = cell->occupied;
        card.starMarked[i] = starMarked(*cell);
    }
    card.rows = rows;
    card.columns = columns;
    card.mainDiagonal = mainDiagonal;
    card.antiDiagonal = antiDiagonal;
    card.corners = corners;
    return card;
}

} // namespace

bool GameController::InPlay() const {
    return !gameEnded && !newValues.empty();
}

GameSnapshot GameController::CaptureSnapshot() const {
    GameSnapshot s;
    s.mode = gameType();
    s.seed = gameSeed;
    s.ballOrder = boardValues;
    s.called = newValues;
    if (IsDualMode(s.mode)) {
        s.cards.push_back(captureCard(firstbingoCard, firstHcleared, firstVcleared, firstrightDiag,
                                      firstleftDiag, firstcorners));
        s.cards.push_back(captureCard(secondbingoCard, secondHcleared, secondVcleared, secondrightDiag,
                                      secondleftDiag, secondcorners));
        s.onSecondCard = atSecondBoard;
    } else {
        s.cards.push_back(captureCard(mainbingoCard, Hcleared, Vcleared, rightDiag, leftDiag, corners));
    }
    s.score = score;
    s.bingoScore = bingoScore;
    s.bingoCount = bingoCount;
    s.wrongDaubCount = wrongDaubCount;
    s.wrongBingoCount = wrongBingoCount;
    if (const Timer* clock = Timer::instance.get()) {
        s.gameClock = clock->totalTime;
        s.clockThresholds = clock->ThresholdsPassed();
        s.extraTimeOffered = !clock->timerVideoWatched;
    }
    s.ballClock = timer;
    // The pause page stops the ball's clock for the time it is up; the game it holds has it running.
    s.ballClockRunning = paused ? resumeBallClock : ballTimerStart;
    if (!spawnedBalls.empty())
        if (const Object* latest = spawnedBalls.front().get())
            if (const auto* values = latest->getComponentInChildren<NumberValues>())
                s.ballRing = values->current;
    s.currentValue = currentValue;
    s.clocks = GameSnapshot::Clocks{clocks, powerupStream.drawn()};
    s.extraTimeOfferOpen = activeInScene(watchVideoPopup);
    return s;
}

void GameController::RestoreCard(const GameSnapshot::Card& saved, const CellList& cells, CellList& toDaub,
                                 const std::array<CellList*, 5>* letterLists) {
    toDaub.clear();
    for (std::size_t i = 0; i < cells.size() && i < 25; ++i) {
        CellData* cell = cells[i].get();
        if (!cell)
            continue;
        cell->value = saved.values[i];
        if (auto* text = cell->valueTxt.get())
            text->setText(std::to_string(cell->value));
        if (letterLists)
            if (const auto letter = CellTypeIndex(cell->celltype))
                (*letterLists)[static_cast<std::size_t>(*letter)]->push_back(cells[i]);
        // The free centre keeps its authored look; it is never on the to-daub list.
        if (i == centreCell)
            continue;
        if (saved.marked[i])
            saved.starMarked[i] ? cell->StarMark() : cell->DaubMark();
        else
            toDaub.push_back(cells[i]);
    }
}

void GameController::RestoreBallStrip(const GameSnapshot& snapshot) {
    Object* spawn = numT.get();
    if (!spawn)
        return;
    const std::size_t calls = snapshot.called.size();
    for (std::size_t i = 0; i < calls; ++i) {
        Object& ball = spawn->instantiate(numTemplate);
        const std::size_t age = calls - 1 - i; // 0 for the latest ball
        ball.setLocalPosition(BallPlace(age));
        const float scale = BallScale(age);
        ball.setLocalScale({scale, scale, scale});
        if (auto* values = ball.getComponentInChildren<NumberValues>())
            values->SetNumber(snapshot.called[i],
                              age == 0 ? std::max(snapshot.ballRing, spentRing) : spentRing);
        spawnedBalls.insert(spawnedBalls.begin(), ball.handle());
    }
}

void GameController::RestoreSnapshot(const GameSnapshot& s) {
    // Ended before it could be restored (End now on a pause page opened meanwhile): nothing to
    // bring back.
    if (gameEnded)
        return;
    // A pause made before the restore stopped nothing yet: the pause below records what the
    // restored game runs.
    paused = false;
    GameMode::current = s.mode;
    if (s.seed)
        gameSeed = *s.seed;
    dealer = DealRandom(gameSeed);
    powerupStream = PowerupStream(gameSeed, s.clocks ? s.clocks->powerupDraws : 0);
    if (IsHardMode(s.mode))
        PopulateLists(s.mode, 15, 75, 5);
    else
        PopulateLists(s.mode, 10, 50, 5);
    boardValues = s.ballOrder;
    newValues = s.called;
    numberCount = static_cast<int>(newValues.size());
    currentNumber = newValues.empty() ? 0 : newValues.back();
    engine::show(loadingPage, false);

    // The cards: numbers, marks, scored patterns and their stars, as the claims left them (a dual
    // card's patterns star golden; a single card's stars grow with each pattern through a cell).
    const bool dual = IsDualMode(s.mode);
    const std::vector<BingoCard> cards = Cards();
    const std::array<CellList*, 5> letters{&bType, &iType, &nType, &gType, &oType};
    for (std::size_t c = 0; c < cards.size() && c < s.cards.size(); ++c) {
        const BingoCard& card = cards[c];
        const GameSnapshot::Card& saved = s.cards[c];
        RestoreCard(saved, card.allCells, card.toDaub, dual ? nullptr : &letters);
        card.rowsScored = saved.rows;
        card.columnsScored = saved.columns;
        card.mainDiagonalScored = saved.mainDiagonal;
        card.antiDiagonalScored = saved.antiDiagonal;
        card.cornersScored = saved.corners;
    }
    PlaceOnGrids(cards);
    for (const BingoCard& card : cards)
        for (const BingoPattern& pattern : BingoPatterns) {
            if (!card.Scored(pattern))
                continue;
            for (const CardCell at : pattern.cells()) {
                CellData* cell = card.cell(at);
                if (!cell)
                    continue;
                if (auto* star = cell->starImg.get()) {
                    star->object().setActive(true);
                    if (dual || pattern.kind == PatternKind::Corners)
                        star->setSprite(goldenStarImg);
                }
                if (!dual)
                    cell->IncrementCellBingoCount();
            }
        }
    if (dual) {
        engine::show(dualBoard, true);
        if (s.onSecondCard) {
            // The card switch as the player makes it (the slide and the tabs), and card 2 current
            // from now on.
            if (auto* tab = card2_Btn.get())
                tab->click();
            MoveToSecondBoard();
        } else {
            MoveToFirstBoard();
        }
    } else {
        engine::show(singleBoard, true);
    }

    score = s.score;
    bingoScore = s.bingoScore;
    bingoCount = s.bingoCount;
    wrongDaubCount = s.wrongDaubCount;
    wrongBingoCount = s.wrongBingoCount;
    UpdateScore(0);
    RestoreBallStrip(s);
    timer = s.ballClock;
    PlaySwitches::Set(PlaySwitch::BallClock, s.ballClockRunning);
    currentValue = s.currentValue;
    if (s.clocks) {
        clocks = s.clocks->clocks;
    } else {
        // An older snapshot keeps the ball clock alone: the latest ball's clock has run what its
        // normal interval has used, or it still enters.
        latestInterval = BallSchedule::MainInterval;
        ballEntering = !newValues.empty() && !ballTimerStart;
        ballClockRun = ballEntering ? 0 : std::max(0.0, latestInterval - static_cast<double>(timer));
        latestCalledAt = playClock - (ballEntering ? 0 : BallSchedule::EntranceSeconds + ballClockRun);
    }
    // The latest ball's ring goes on where it was, unless the ball still enters.
    if (!ballEntering && !spawnedBalls.empty())
        if (Object* latest = spawnedBalls.front().get())
            if (auto* ring = latest->getComponentInChildren<NumberValues>())
                ring->EnableProgressBar();
    PlaySwitches::Set(PlaySwitch::PowerupPresses, true);

    // Play stands where it stood: running, or stopped at the extra-time offer. Then the pause
    // page holds it until the player resumes.
    Timer* clock = Timer::instance.get();
    if (clock) {
        // A clock stopped at zero shows 00:00, never a negative time.
        clock->totalTime = std::max(s.gameClock, 0.0f);
        clock->timerVideoWatched = !s.extraTimeOffered;
        clock->SetTime();
        clock->RestoreThresholds(s.clockThresholds);
    }
    if (s.extraTimeOfferOpen) {
        ShowWatchVideoPopup();
    } else {
        PlaySwitches::Set(PlaySwitches::Play, true);
        SetFireFlies(true);
    }
    ShowPausePage();
    restoredSnapshot = s;
    engine::Log::info(
        fmt::format("Resumed a saved game: {} balls called, score {}", newValues.size(), score));
}
