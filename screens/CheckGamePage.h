#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/Deal.h"
#include "rules/GameRecord.h"

#include <array>
#include <string_view>
#include <vector>

// The "Check this game" page: the game's code, its ball order and its cards as its seed and mode
// deal them again (not as its record says), with the record's calls lit in that order, its daubs
// marked on the cards and the free centres marked; it says whether the calls followed the deal.
// Replay runs the calls again one by one. On the game-over panel it shows the game just played;
// from the statistics page it shows the last games, newest first, one at a time.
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
    // The caption over the cards, which says when the game was played.
    engine::WeakRef<engine::Text> dealtText;
    // Authored: the buttons to the older and the newer game, shown while the last games are shown.
    engine::WeakRef<engine::Object> olderButton;
    engine::WeakRef<engine::Object> newerButton;

    // "Cards as dealt on 1/4/2027 at 9:05 PM" in the language's way, for a record started at
    // `startedAt` ("yyyy-MM-dd HH:mm:ss"); "Cards as dealt" when that cannot be read.
    static i18n::Message DealtCaption(std::string_view startedAt);
    // Ball colours by letter (B to O), for a ball not called, for a plain cell, a called cell, a
    // daubed cell, and a called number never daubed.
    std::array<engine::Color, 5> letterColors{};
    engine::Color uncalledColor;
    engine::Color cellColor;
    engine::Color calledCellColor;
    engine::Color daubedCellColor;
    engine::Color missedCellColor;
    double replayStepSeconds = 0.4;

    // How many of the last games the statistics page lets the player check.
    static constexpr std::size_t LastGames = 10;

    // Shows the page with the last games, from the newest.
    void ShowLastGames();
    void Older();
    void Newer();
    void Replay();
    void Close();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;

private:
    // Shows the deal with the first `calls` calls made; with `daubs`, the player's daubs too.
    void ShowState(std::size_t calls, bool daubs);
    engine::Task ReplayCalls();

    // Shows `record`, dealt again from its seed and mode.
    void ShowRecord(const GameRecord& record);

    GameRecord shown;
    DealtGame dealt;
    // The last games while they are shown (from the statistics page), and which one is shown.
    std::vector<GameRecord> lastGames;
    std::size_t lastGame = 0;
    bool browsing = false;
    std::size_t shownCalls = 0;
    bool replaying = false;
};
