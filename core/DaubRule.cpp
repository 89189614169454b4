#include "core/DaubRule.h"

#include "core/CellData.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int powerupDaubPoints = 60;
constexpr int earlierBallPoints = 30;
constexpr int wrongDaubPenalty = 50;

void takeOutOfToDaubList(GameController& game, const CellData& cell) {
    if (CellList* list = game.CurrentToDaubList())
        std::erase_if(*list, [&](const engine::WeakRef<CellData>& entry) { return entry.get() == &cell; });
}

template <class Event, class... Args> void announce(const Event& event, Args... args) {
    if (event)
        event(args...);
}

} // namespace

DaubVerdict DaubRule::Judge(GameController& game, CellData& cell) {
    DaubVerdict verdict;
    bool wrong = true;
    const int scoreBefore = game.score;
    const int card = game.CardIndexOf(cell);
    auto report = [&] {
        const DaubReport daub{cell.value, card, game.score - scoreBefore, verdict.kind, verdict.picked};
        GameObserver::notify([&](GameObserver& observer) { observer.CellDaubed(daub); });
        return verdict;
    };

    // A copy: the pick panels' close test clears the list.
    if (game.selected) {
        const std::vector<int> picked = game.selectedNumbers;
        for (int number : picked) {
            if (number != cell.value)
                continue;
            verdict.kind = DaubKind::Picked;
            verdict.picked = true;
            announce(GameEvents::pickedNumberDaubed);
            takeOutOfToDaubList(game, cell);
            game.UpdateScore(powerupDaubPoints);
            wrong = false;
        }
    }

    // A pending free daub takes any cell, called or not.
    if (game.starCount > 0) {
        --game.starCount;
        announce(GameEvents::freeDaubUsed);
        takeOutOfToDaubList(game, cell);
        game.UpdateScore(powerupDaubPoints);
        verdict.kind = DaubKind::Free;
        return report();
    }

    const std::vector<int> called = game.newValues;
    for (int number : called) {
        if (number != cell.value)
            continue;
        takeOutOfToDaubList(game, cell);
        const int points = static_cast<int>(game.currentValue);
        const bool latest = cell.value == game.currentNumber;
        const float clock = game.timer;
        const std::string line = "Daub Score::" + std::to_string(points);
        auto timely = [&](float meterPoints, int banner) {
            engine::Log::info(line);
            game.UpdateScore(points);
            announce(GameEvents::timelyDaub, meterPoints);
            // The banner belongs to the screen, not to the cell: the controller runs it, so that
            // hiding this cell's card (a dual-card switch) cannot leave the banner up for good.
            if (banner >= 0)
                game.startTask(cell.ShowAppreciationText(banner));
            verdict.kind = DaubKind::Timely;
            verdict.shownPoints = points;
        };
        if (latest && clock >= 2) {
            timely(75, 2);
        } else if (latest && clock >= 1) {
            timely(50, 1);
        } else if (latest && clock >= 0) {
            timely(25, -1);
        } else if (!latest) {
            engine::Log::info(line);
            game.UpdateScore(earlierBallPoints);
            verdict.kind = DaubKind::Earlier;
            verdict.shownPoints = earlierBallPoints;
        } else {
            verdict.kind = DaubKind::Late;
        }
        wrong = false;
    }

    if (wrong) {
        game.ReduceScore(wrongDaubPenalty);
        ++game.wrongDaubCount;
        verdict.kind = DaubKind::Wrong;
    }
    return report();
}
