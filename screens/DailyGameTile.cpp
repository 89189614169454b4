#include "screens/DailyGameTile.h"

#include "core/Feedback.h"
#include "platform/system/Clock.h"
#include "records/DailyGame.h"
#include "records/RecordStore.h"
#include "screens/DealtGameStart.h"

#include <nlohmann/json.hpp>

void DailyGameTile::Refresh() {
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
    const std::string today = engine::Clock::today();
    // The kind is settled again when the game ends: only the first finished attempt scores.
    StartDealtGame(engine(), DailyGame::Mode, DailyGame::Seed(today),
                   playedToday ? RecordKind::Practice : RecordKind::Daily);
}

nlohmann::json DailyGameTile::inspect() const {
    return {{"streak", streak}, {"playedToday", playedToday}};
}
