/*
 * Shows one called ball and drains its progress ring. `SetNumber` stores the number and the ring's
 * seconds and draws them. `EnableProgressBar` then sets the flag and the ball-clock switch that
 * `update` needs before it takes frame time off `current`. When nothing is left, `update` hides
 * the ring's parent object and disables the component. `FillProgressBar` drains the same `current`
 * as a task, without looking at that flag or switch.
 */
#include "core/NumberValues.h"

#include "core/CellType.h"
#include "core/GameController.h"
#include "core/GameMode.h"
#include "core/PlaySwitches.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/ui/LoopAnimation.h"

#include <nlohmann/json.hpp>
#include <string>

void NumberValues::setBackground(engine::WeakRef<engine::Image> backgroundImage,
                                 std::vector<render::SpriteRef> letterBackgrounds) {
    bgImg = std::move(backgroundImage);
    bgs = std::move(letterBackgrounds);
}

// Draws whatever number and seconds were stored before the start, and takes the seconds left as
// the ring's full length.
void NumberValues::start() {
    SetNumber(value, current);
}

void NumberValues::SetNumber(int number, float ringSeconds) {
    value = number;
    current = ringSeconds;
    // The full length that `update` divides by; it stays fixed while `current` falls.
    initialCurrent = ringSeconds;
    if (auto* text = numValTxt.get())
        text->setText(std::to_string(value));
    if (auto* text = letterTxt.get()) {
        // The letter's value indexes both "BINGO" and `bgs`, so the two must keep the same order:
        // 0 gives 'B' and the first background.
        const auto letter = CellTypeOfNumber(value, GameMode::current);
        text->setText(letter ? std::string(1, "BINGO"[static_cast<std::size_t>(*letter)]) : std::string());
    }
    BG();
}

void NumberValues::BG() {
    const auto letter = CellTypeOfNumber(value, GameMode::current);
    if (!letter)
        return;
    const auto index = static_cast<std::size_t>(*letter);
    if (auto* background = bgImg.get(); background && index < bgs.size())
        background->setSprite(bgs[index]);
}

void NumberValues::EnableProgressBar() {
    if (auto* backing = progressBarBg.get())
        backing->setActive(true);
    isBallProgressing = true;
    PlaySwitches::Set(PlaySwitch::BallClock | PlaySwitch::PowerupPresses, true);
    if (auto* background = bgImg.get())
        if (auto* animation = background->object().getComponent<engine::LoopAnimation>())
            animation->setPlaying(false);
}

// Repeats the conditions `update` checks, so a change to one belongs in the other too.
bool NumberValues::needsFrames() const {
    const GameController* game = GameController::inst.get();
    return isBallProgressing && game && game->ballTimerStart && engine().time().timeScale > 0;
}

void NumberValues::update() {
    const GameController* game = GameController::inst.get();
    if (!game || !game->ballTimerStart || !isBallProgressing)
        return;
    current -= static_cast<float>(engine().time().deltaTime);
    // A 3 s ring with 0.75 s left is filled to 0.25; a ring of no length counts as empty instead
    // of dividing by zero.
    fillPercent = initialCurrent > 0 ? current / initialCurrent : 0;
    if (auto* ring = mask.get())
        ring->setFillAmount(fillPercent);
    if (current > 0)
        return;
    isBallProgressing = false;
    if (auto* ring = mask.get()) {
        // The last step can take `current` below 0, so the fill is set to exactly 0.
        ring->setFillAmount(0);
        if (auto* holder = ring->object().parent())
            holder->setActive(false);
    }
    engine::Log::info("Fill complete!");
    setEnabled(false);
}

void NumberValues::StartFillingProgressBar() {
    const GameController* game = GameController::inst.get();
    if (game && game->startNumber && current > 0)
        startTask(FillProgressBar());
}

engine::Task NumberValues::FillProgressBar() {
    // Measured from the seconds left now, so the ring starts out full: with 1.5 s left of 3 s it
    // falls from 1, where `update` would show 0.5. The caller's check keeps this above 0.
    const float full = current;
    while (current > 0) {
        current -= static_cast<float>(engine().time().deltaTime);
        if (auto* ring = mask.get())
            ring->setFillAmount(current / full);
        if (current <= 0) {
            if (auto* ring = mask.get()) {
                ring->setFillAmount(0);
                if (auto* holder = ring->object().parent())
                    holder->setActive(false);
            }
            engine::Log::info("Fill complete!");
        }
        co_await engine::nextFrame();
    }
}

nlohmann::json NumberValues::inspect() const {
    const auto* ring = mask.get();
    return {{"value", value},
            {"current", current},
            {"isBallProgressing", isBallProgressing},
            {"fillAmount", ring ? ring->fillAmount() : 0.0f}};
}
