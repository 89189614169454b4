#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"
#include "rules/GameRecord.h"

#include <optional>

// The menu's "Daily game" tile: shows the daily streak and today's daily score, and opens the
// day's daily game. Once today's game has a score, playing it again is practice.
class DailyGameTile : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::Text> streakText;
    engine::WeakRef<engine::Text> todayText;
    // Shown only when a daily-game server is named.
    engine::WeakRef<engine::Object> boardButton;

    // With a server named, the server's attempt of the day; otherwise the local daily game.
    void PlayDailyGame();
    // Reads the daily scores and shows them; run each time the tile is shown.
    void Refresh();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override { Refresh(); }

private:
    void PlayLocalDailyGame(std::optional<RecordKind> kind = std::nullopt);

    int streak = 0;
    bool waitingForServer = false;
    bool playedToday = false;
};
