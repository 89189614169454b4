#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <array>
#include <string>
#include <vector>

// The game clock: the 3-2-1-GO countdown that opens a game, then the game's two minutes counted
// down as MM:SS while `startTimer` is set, with notices at one minute and thirty seconds left, a
// looping display animation for the last ten seconds, and the stop at zero: the first zero opens
// the extra-time offer, a later one shows the time-up banner for 2 s and ends the game.
class Timer : public engine::Component {
public:
    float totalTime = 120;                           // seconds left in the game
    bool startTimer = false;                         // the clock runs
    engine::WeakRef<engine::Text> timeRemainingText; // its object is the notice, shown 2 s
    engine::WeakRef<engine::Image> timeRemainingImg;
    engine::WeakRef<engine::Object> countDownText_3;
    engine::WeakRef<engine::Object> countDownText_2;
    engine::WeakRef<engine::Object> countDownText_1;
    engine::WeakRef<engine::Object> countDownText_GO;
    engine::WeakRef<engine::Object> timeUpObj;
    engine::WeakRef<engine::Object> countdownObj;

    // The single clock; reads as none once its scene is gone.
    inline static engine::WeakRef<Timer> instance;

    // True while the extra-time offer has not been made in this game.
    bool timerVideoWatched = true;

    // Authored: the MM:SS display (its object may carry an engine::LoopAnimation, switched on for
    // the last ten seconds) and the notice pictures (element 1 one minute, element 2 thirty seconds).
    void setTimerText(engine::WeakRef<engine::Text> text);
    void setTimerSprites(std::vector<render::SpriteRef> sprites);

    // Shows `totalTime` as MM:SS, both truncated.
    void SetTime();
    // After `waittime`: shows the notice with `timerSpr[count]` for 2 s, with a haptic pulse.
    engine::Task EnableTimeRemainingObj(float waittime, int count);
    // After `waittime`: shows the time-up banner for 2 s, then ends the game.
    engine::Task ShowTimeUpObj(float waittime);
    // Starts the 3-2-1-GO countdown, at whose end the first ball is called.
    void StartCountDownNow();
    engine::Task StartCountdown(float delay);
    // Stops the clock and sets it to 3 minutes.
    void ResetTimer();

    // The notices already given at 120 s, 60 s, 30 s and 10 s, for saving a game and resuming it.
    std::array<bool, 4> ThresholdsPassed() const { return {a, b, c, d}; }
    void RestoreThresholds(const std::array<bool, 4>& passed);

    nlohmann::json inspect() const override;

protected:
    // Registration: the first clock becomes `instance`; another one removes its own object.
    void awake() override;
    void start() override;
    void update() override;
    // The clock counts down only while it runs on moving game time.
    bool needsFrames() const override;

private:
    void SetTimerAnimation(bool playing);

    engine::WeakRef<engine::Text> timerText;
    std::vector<render::SpriteRef> timerSpr;
    // The count of the time left: from `countedFrom_` seconds, `countedRun_` seconds have run,
    // which left `countedTime_`; a `totalTime` written since starts the count again.
    double countedFrom_ = 0;
    double countedRun_ = 0;
    float countedTime_ = -1;
    // What `SetTime` last wrote, for these minutes and seconds.
    std::string shownTime_ = "00:00";
    int shownMinutes_ = 0;
    int shownSeconds_ = 0;
    // The thresholds 120 s, 60 s, 30 s and 10 s have been passed.
    bool a = false;
    bool b = false;
    bool c = false;
    bool d = false;
};
