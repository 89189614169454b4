/*
 * Turns a tap on a card cell into a verdict. The controller's state is gathered into a plain
 * situation, the rules judge it, and the result is applied to the star count, the to-daub list and
 * the score before the listeners are told. The marks, the pop-up and the penalty text are left to
 * the caller, which reads them from the returned verdict.
 */
#include "core/DaubRule.h"

#include "core/CellData.h"
#include "core/GameController.h"
#include "core/GameListener.h"
#include "platform/log/Log.h"
#include "rules/BallSchedule.h"
#include "rules/Judgement.h"

#include <algorithm>
#include <string>
#include <vector>

DaubVerdict DaubRule::Judge(GameController& game, CellData& cell) {
    DaubSituation situation;
    if (game.selected)
        situation.pickMatches = static_cast<int>(
            std::count(game.selectedNumbers.begin(), game.selectedNumbers.end(), cell.value));
    situation.freeDaubPending = game.starCount > 0;
    situation.called =
        std::find(game.newValues.begin(), game.newValues.end(), cell.value) != game.newValues.end();
    situation.latest = situation.called && cell.value == game.currentNumber;
    // While the ball is still entering, no clock time is passed at all, which is different from
    // passing a time of 0.
    situation.latestValue =
        BallSchedule::DaubAtClock(game.ballEntering ? std::nullopt : std::optional<double>(game.ballClockRun),
                                  game.latestInterval, game.newValues.size() <= 1, game.ValueRamp());
    situation.score = game.score;
    const DaubJudgement judged = JudgeDaub(situation);

    if (judged.freeDaubUsed)
        --game.starCount;
    // The card is found by the cell and not by the view, so the entry leaves the list that holds
    // it. CardComplete waits for these lists to run empty.
    if (judged.daubed) {
        BingoCard card = game.CardOf(cell);
        std::erase_if(card.toDaub,
                      [&](const engine::WeakRef<CellData>& entry) { return entry.get() == &cell; });
    }
    if (judged.daubMark)
        engine::Log::info("Daub Score::" + std::to_string(judged.loggedValue));
    if (judged.points >= 0)
        game.UpdateScore(judged.points);
    else
        game.ReduceScore(-judged.points);
    if (judged.kind == DaubKind::Wrong)
        ++game.wrongDaubCount;
    // The banner belongs to the screen, not to the cell: the controller runs it, so that hiding this
    // cell's card (a dual-card switch) cannot leave the banner up for good.
    if (judged.banner >= 0)
        game.startTask(cell.ShowAppreciationText(judged.banner));

    const DaubReport report{cell.value,    game.CardIndexOf(cell), judged.points, judged.kind,
                            judged.picked, judged.meterPoints,     game.Now()};
    GameListeners::Tell([&](GameListener& listener) { listener.CellDaubed(report); });
    // A judgement of -20 points gives 20 taken; a positive one gives 0.
    return {judged.kind, judged.picked, judged.shownPoints, std::max(0, -judged.points)};
}
