/*
 * Shows the daily streak and score and chooses which deal the daily game is played on. Refresh
 * reads the stored results and leaves `playedToday` for PlayLocalDailyGame to use. PlayDailyGame
 * goes straight to the local deal when no server is named; otherwise it asks for an attempt and
 * continues in the callback, with `waitingForServer` set in between.
 */
#include "screens/DailyGameTile.h"

#include "core/Feedback.h"
#include "online/DailyBoardClient.h"
#include "platform/system/Clock.h"
#include "records/DailyGame.h"
#include "records/RecordStore.h"
#include "screens/DealtGameStart.h"

#include <nlohmann/json.hpp>

void DailyGameTile::Refresh() {
    if (auto* board = boardButton.get())
        board->setActive(DailyBoardClient::instance().named());
    const auto results = RecordStore::instance().dailyResults();
    const std::string today = engine::Clock::today();
    streak = DailyGame::Streak(results, today);
    const auto found = results.find(today);
    playedToday = found != results.end();
    if (auto* text = streakText.get())
        text->setMessage(i18n::tr("daily_game.streak").count(streak));
    if (auto* text = todayText.get())
        text->setMessage(playedToday ? i18n::tr("daily_game.played").arg("score", found->second)
                                     : i18n::tr("daily_game.same_for_everyone"));
}

void DailyGameTile::PlayDailyGame() {
    HapticPulse();
    // Taps during a pending request still pulse but do not send a second request.
    if (waitingForServer)
        return;
    DailyBoardClient& board = DailyBoardClient::instance();
    if (!board.named()) {
        PlayLocalDailyGame();
        return;
    }
    // The server's attempt is the day's ranked game; offline, or once it is played, the local daily
    // game is practice.
    waitingForServer = true;
    // The callback holds a weak reference, since the answer may come after the tile is gone; then
    // no game is opened.
    board.requestAttempt([self = engine::ref(this)](std::optional<DailyBoardClient::Attempt> attempt) {
        DailyGameTile* tile = self.get();
        if (!tile)
            return;
        // Cleared before the outcome is looked at, so the tile takes taps again whichever way the
        // request ended.
        tile->waitingForServer = false;
        if (!attempt || !attempt->open) {
            tile->PlayLocalDailyGame(RecordKind::Practice);
            return;
        }
        // The board client is told of the attempt before the game is started on its seed.
        DailyBoardClient::instance().playing(*attempt);
        StartDealtGame(tile->engine(), DailyGame::Mode, attempt->seed, RecordKind::Daily);
    });
}

void DailyGameTile::PlayLocalDailyGame(std::optional<RecordKind> kind) {
    // The seed comes from the date alone. A kind passed in overrides `playedToday`: the fallback
    // after a server request is practice even when today has no score yet.
    const std::string today = engine::Clock::today();
    // The kind is settled again when the game ends: only the first finished attempt scores.
    StartDealtGame(engine(), DailyGame::Mode, DailyGame::Seed(today),
                   kind.value_or(playedToday ? RecordKind::Practice : RecordKind::Daily));
}

nlohmann::json DailyGameTile::inspect() const {
    return {{"streak", streak}, {"playedToday", playedToday}, {"waitingForServer", waitingForServer}};
}
