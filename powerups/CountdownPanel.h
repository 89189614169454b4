#pragma once

#include "core/GameController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rules/BallSchedule.h"

#include <string>

// The countdown that the three number-pick panels share. `Panel` is the panel's own class, which
// provides `Check()` (its close test) and `labelSuffix` (what follows the seconds in its label).
//
// While the panel is shown, every frame takes the frame's duration off `current` and starts a
// routine that tweens the fill image towards `current` / 5 s over 0.1 s and then, 0.1 s later,
// sets the fill to the level of that moment and the label to the whole seconds left plus one.
// The routines and tweens of successive frames overlap; every tween end runs `Check`, so a close
// test runs several times for one closing and must be harmless when repeated. Hiding the panel
// drops its routines for good while its tweens halt, to end (and run `Check` against the panel's
// fresh state) once it is shown again.
template <class Panel> class CountdownPanel : public engine::Component {
public:
    // The panel, registered the first time it becomes active.
    inline static engine::WeakRef<Panel> inst;

    float current = 0;                   // seconds left on the countdown
    engine::WeakRef<engine::Image> mask; // authored: the countdown fill

    // Authored: the seconds-left label.
    void setTimerText(engine::WeakRef<engine::Text> text) { timerTxt = std::move(text); }

protected:
    void awake() override { inst = engine::ref(static_cast<Panel*>(this)); }

    void update() override {
        // The pause page holds the countdown with the rest of play, so that a pause loses no
        // powerup unused.
        if (const GameController* game = GameController::inst.get(); game && game->IsPaused())
            return;
        // Counted as the time since the opening, so that the panel closes when its seconds are
        // up whatever the frame step, not a frame later for the rounding of a running sum.
        elapsed_ += engine().time().deltaTime;
        current = static_cast<float>(BallSchedule::Rounded(seconds_ - elapsed_));
        fillPercent = current / total;
        startTask(FillImageRoutine());
    }

    // The opening of the countdown: `seconds` left, the label showing `label`, the fill full.
    void OpenCountdown(float seconds, const std::string& label) {
        SetLabel(label);
        UpdateFillAmount(1);
        current = seconds;
        seconds_ = seconds;
        elapsed_ = 0;
    }

    void SetLabel(const std::string& label) {
        if (auto* text = timerTxt.get())
            text->setText(label);
    }

    float fillAmount() const {
        const engine::Image* fill = mask.get();
        return fill ? fill->fillAmount() : 0.0f;
    }

    std::string label() const {
        const engine::Text* text = timerTxt.get();
        return text ? text->text : std::string();
    }

private:
    static constexpr float tweenSeconds = 0.1f;

    double seconds_ = 0;
    double elapsed_ = 0;

    engine::Task FillImageRoutine() {
        tween::valueTo(object(), fillAmount(), fillPercent, tweenSeconds)
            .setOnUpdate([this](float value) { UpdateFillAmount(value); })
            .setOnComplete([this] { static_cast<Panel*>(this)->Check(); });
        co_await engine::wait(tweenSeconds);
        UpdateFillAmount(fillPercent);
        val = static_cast<int>(current) + 1;
        SetLabel(std::to_string(val) + Panel::labelSuffix);
    }

    void UpdateFillAmount(float newFillAmount) {
        if (auto* fill = mask.get())
            fill->setFillAmount(newFillAmount);
    }

    // Seconds that make a full countdown fill: the 10-second panels stay full for 5 s.
    float total = 5;
    float fillPercent = 0; // `current` / `total`, not clamped
    engine::WeakRef<engine::Text> timerTxt;
    int val = 0; // the whole number last shown
};
