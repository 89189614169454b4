#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <vector>

// A called ball on the strip: its number on a background of its letter, and its progress ring,
// which empties over the time left until the next ball. When the ball's entrance ends (0.65 s of
// play after its call, on the game's play clock) the controller starts the ring, which re-opens
// the ball clock (`GameController::ballTimerStart`) and the powerup buttons (`canPowerupClick`)
// that the call closed.
class NumberValues : public engine::Component {
public:
    engine::WeakRef<engine::Text> numValTxt;       // authored
    engine::WeakRef<engine::Text> letterTxt;       // authored: the letter over the number
    int value = 0;                                 // the ball's number, set when it is called
    float current = 0;                             // seconds left on the ring
    engine::WeakRef<engine::Object> progressBarBg; // authored; shown when the ring starts
    engine::WeakRef<engine::Image> mask;           // authored; the ring, by its fill amount
    bool isBallProgressing = false;

    // The authored background image (its object may carry an engine::LoopAnimation that plays
    // until the ring starts) and the five letter backgrounds, B to O.
    void setBackground(engine::WeakRef<engine::Image> backgroundImage,
                       std::vector<render::SpriteRef> letterBackgrounds);

    // Sets the background to the one of the ball's letter by the game mode; a number without a
    // letter (or no mode) leaves it as authored.
    void BG();
    // The ball's number, its letter (none for a number without one) and the seconds of its ring,
    // shown at once: the ball is never drawn without them, not even in the frame it is called in.
    void SetNumber(int number, float ringSeconds);
    // Starts the ring and re-opens the ball clock and the powerup buttons.
    void EnableProgressBar();
    // The alternative drain, which no screen uses: drains `current` once a frame while it is
    // above 0, regardless of the ball clock. Runs only while play runs and the ring is not empty.
    void StartFillingProgressBar();

    nlohmann::json inspect() const override;

protected:
    void start() override;
    void update() override;
    // The ring empties only while the ball's clock runs on moving game time.
    bool needsFrames() const override;

private:
    engine::Task FillProgressBar();

    float fillPercent = 0;
    engine::WeakRef<engine::Image> bgImg;
    std::vector<render::SpriteRef> bgs;
    float initialCurrent = 0;
};
