#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/GameRecord.h"

#include <array>
#include <vector>

// The "Check this game" page of the game-over panel: the game's code, its ball order and its
// cards as dealt, from the game's record, with the calls that were made lit in the order and
// marked on the cards. Replay runs the calls again one by one.
class CheckGamePage : public engine::Component {
public:
    // One number shown on the page: its face and its text.
    struct Slot {
        engine::WeakRef<engine::Image> face;
        engine::WeakRef<engine::Text> text;
    };

    // Authored with the screen: 75 ball slots in dealing order, 25 cells per card (row-major), the
    // second card's view (hidden for one-card games), and the texts.
    std::vector<Slot> balls;
    std::array<std::vector<Slot>, 2> cards;
    engine::WeakRef<engine::Object> firstCard;
    engine::WeakRef<engine::Object> secondCard;
    // Where the first card stands alone (one-card games) and beside the second.
    engine::Vec2 firstCardAlone;
    engine::Vec2 firstCardBeside;
    engine::WeakRef<engine::Text> codeText;
    engine::WeakRef<engine::Text> statusText;
    // Ball colours by letter (B to O), for a ball not called, for a plain cell, a called cell, a
    // daubed cell, and a called number never daubed.
    std::array<engine::Color, 5> letterColors{};
    engine::Color uncalledColor;
    engine::Color cellColor;
    engine::Color calledCellColor;
    engine::Color daubedCellColor;
    engine::Color missedCellColor;
    double replayStepSeconds = 0.4;

    void Replay();
    void Close();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;

private:
    // Shows the deal with the first `calls` calls made; with `daubs`, the player's daubs too.
    void ShowState(std::size_t calls, bool daubs);
    engine::Task ReplayCalls();

    GameRecord shown;
    std::size_t shownCalls = 0;
    bool replaying = false;
};
