#pragma once

#include "online/DailyBoardClient.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"

// The game-over panel's line about the day's board, shown after a daily game that was the
// server's attempt: "Send to today's board" the first time (the nickname prompt), then the record
// goes by itself and the line says where it ranks, that it waits to be sent, or why it was
// refused; "Today's board" opens the board.
class BoardSendRow : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::Text> statusText;
    engine::WeakRef<engine::Object> sendButton;
    engine::WeakRef<engine::Object> boardButton;
    engine::WeakRef<engine::Object> nicknamePrompt;
    engine::WeakRef<engine::Object> leaderboardPage;
    // Shown when this row is not: what the row stands in place of.
    engine::WeakRef<engine::Object> hiddenBehind;

    void Send();
    void OpenBoard();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void update() override;

private:
    void Show();

    bool attempt = false; // the game just ended was the server's attempt
    int waitedFrames = 0;
};
