#pragma once

#include "core/CellData.h"
#include "core/GameController.h"
#include "rules/Gametype.h"
#include "core/Timer.h"
#include "platform/engine/Engine.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// A minimal game screen built in code, for the game core's tests: the controller (on a leaf
// object, so the strip shift moves only that object), the clock with its countdown figures and
// notices, the single card and the two dual cards (each cell with its button child, value text,
// daub and star marks, score labels and particles), the ball strip and ball template, the bingo
// button with its wrong-claim label, and the panels and celebrations as plain objects.
//
// The constructor empties the settings store, the debug log's kept lines, the sound history and
// the haptic count, empties the game's service seam, seeds the shared generator, sets the mode
// and opens the screen. `beforeOpen` runs just before the screen opens (to store settings).
class GameScreen {
public:
    static constexpr double frame = 1.0 / 60;
    // Which card `cell` and friends address: the single card, dual card 1 or dual card 2.
    enum class Card { Single, First, Second };

    explicit GameScreen(Gametype mode, std::uint64_t seed = 7, const std::function<void()>& beforeOpen = {});
    ~GameScreen();
    GameScreen(const GameScreen&) = delete;
    GameScreen& operator=(const GameScreen&) = delete;

    engine::Engine engine;

    GameController& game() const;
    Timer& clock() const;
    // An object of the screen by its path from the scene root; fails the test when absent.
    engine::Object& at(std::string_view path) const;
    bool shown(std::string_view path) const { return at(path).activeInHierarchy(); }

    void runFrames(int frames);
    // Runs whole frames for about `seconds` of game time.
    void runFor(double seconds);
    // Runs frames until `done` holds; false when it did not within `limitSeconds`.
    bool runUntil(const std::function<bool()>& done, double limitSeconds = 300);
    // From the screen opening to the frame in which the first ball is called.
    void playToFirstBall();
    // Runs until the latest ball's clock has started (its entrance is over).
    void runToBallClock();
    // Runs ball after ball until a ball whose number stands undaubed on `card` has just finished
    // its entrance; returns that cell.
    CellData& runToBallOnCard(Card card = Card::Single);

    // A tap (pointer down and up at the object's centre), processed in one frame.
    void tap(engine::Object& object);
    void tap(CellData& cell);
    void pressBack();

    // The cell at (row, column) of `card`, from the controller's grids once the card is laid out.
    CellData& cell(Card card, int row, int column) const;
    // The cell of `card` that holds `number`, or none.
    CellData* cellWithNumber(Card card, int number) const;
    // Sets the daub flag of cells directly, for the pattern checks, which read only that flag.
    void mark(Card card, const std::vector<std::pair<int, int>>& cells);
    void markRow(Card card, int row);
    void markColumn(Card card, int column);
    // A number of the mode's range that stands on no cell of `card`.
    int numberNotOn(Card card) const;

    nlohmann::json state() const { return game().inspect(); }
    int numberCount() const;
    // The clip names played so far, oldest first.
    static std::vector<std::string> playedClips();
};

// How many kept debug lines read exactly `text`.
int loggedCount(std::string_view text);

} // namespace testsupport
