#pragma once

#include "online/DailyBoardClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"

#include <vector>

// The daily game's board: today's top 10, the player's rank and the lines around it, and
// yesterday's top; a refused record says why. Read from the server each time the page opens.
class LeaderboardPage : public engine::Component {
public:
    static constexpr std::size_t TopLines = 10;
    static constexpr std::size_t AroundLines = 5;
    static constexpr std::size_t YesterdayLines = 3;

    // Authored with the screen: one text a line.
    std::vector<engine::WeakRef<engine::Text>> topLines;
    engine::WeakRef<engine::Text> meText;
    std::vector<engine::WeakRef<engine::Text>> aroundLines;
    std::vector<engine::WeakRef<engine::Text>> yesterdayLines;
    engine::WeakRef<engine::Text> statusText;

    void Close();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;

private:
    void ShowToday(const std::optional<DailyBoardClient::Board>& board);
    void ShowYesterday(const std::optional<DailyBoardClient::Board>& board);
    void ShowOutcome();

    std::optional<DailyBoardClient::Board> today;
    std::optional<DailyBoardClient::Board> yesterday;
};
