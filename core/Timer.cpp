#include "core/Timer.h"

#include "core/Feedback.h"
#include "core/GameController.h"
#include "core/PlaySwitches.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Announcer.h"
#include "platform/ui/LoopAnimation.h"
#include "rules/BallSchedule.h"

#include <cmath>
#include <fmt/compile.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// The time notice stands over the card's header for a second; the time-up banner ends the game.
constexpr double noticeSeconds = 1.0;
constexpr double timeUpSeconds = 2.0;
constexpr double countdownStepSeconds = 0.75;

} // namespace

void Timer::awake() {
    // The first timer stays the shared instance; a later one destroys its own object and leaves
    // the instance alone.
    if (instance && instance.get() != this) {
        object().destroy();
        return;
    }
    instance = engine::ref(this);
}

void Timer::start() {
    totalTime = 120;
    SetTime();
}

void Timer::RestoreThresholds(const std::array<bool, 4>& passed) {
    a = passed[0];
    b = passed[1];
    c = passed[2];
    d = passed[3];
    // Reads the time left, so that must be restored before this call. A game saved at 8 s with the
    // last notice given gets its animation back; one at 0 does not.
    SetTimerAnimation(d && totalTime > 0);
}

void Timer::setTimerText(engine::WeakRef<engine::Text> text) {
    timerText = std::move(text);
}

void Timer::setTimerSprites(std::vector<render::SpriteRef> sprites) {
    timerSpr = std::move(sprites);
}

void Timer::SetTime() {
    const int minutes = static_cast<int>(std::floor(totalTime / 60));
    const int seconds = static_cast<int>(std::floor(std::fmod(totalTime, 60.0f)));
    engine::Text* text = timerText.get();
    if (!text)
        return;
    // Set every frame, it changes once a second: written again only when the time shown moves on
    // or the text was given another meanwhile.
    if (minutes == shownMinutes_ && seconds == shownSeconds_ && text->text == shownTime_)
        return;
    shownTime_ = fmt::format(FMT_COMPILE("{:02}:{:02}"), minutes, seconds);
    shownMinutes_ = minutes;
    shownSeconds_ = seconds;
    text->setText(shownTime_);
}

bool Timer::needsFrames() const {
    return startTimer && engine().time().timeScale > 0;
}

void Timer::update() {
    if (!startTimer)
        return;
    // The time left is counted from the last value written to it (the start, the extra time, a
    // restored game), so that the thresholds and the zero fall at their game time whatever the
    // frame step, not a frame late for the rounding of a running sum.
    if (totalTime != countedTime_) {
        countedFrom_ = totalTime;
        countedRun_ = 0;
    }
    countedRun_ += engine().time().deltaTime;
    totalTime = static_cast<float>(BallSchedule::Rounded(countedFrom_ - countedRun_));
    countedTime_ = totalTime;
    SetTime();

    // One threshold a frame at most; one passed together with an earlier one fires next frame.
    if (totalTime <= 120 && !a) {
        a = true;
    } else if (totalTime <= 60 && !b) {
        b = true;
        engine::Announcer::say(i18n::Translator::instance().text(i18n::tr("announce.one_minute_left")));
        startTask(EnableTimeRemainingObj(0, 1));
    } else if (totalTime <= 30 && !c) {
        c = true;
        engine::Announcer::say(
            i18n::Translator::instance().text(i18n::tr("announce.seconds_left").count(30)));
        startTask(EnableTimeRemainingObj(0, 2));
    } else if (totalTime <= 10 && !d) {
        d = true;
        engine::Announcer::say(
            i18n::Translator::instance().text(i18n::tr("announce.seconds_left").count(10)));
        SetTimerAnimation(true);
    }

    if (totalTime > 0)
        return;
    PlaySwitches::Set(PlaySwitches::Play, false);
    SetTimerAnimation(false);
    GameController* game = GameController::inst.get();
    engine::Log::info("Gameover");
    engine::Announcer::say(i18n::Translator::instance().text(i18n::tr("announce.time_up")));
    if (auto* text = timerText.get())
        text->setText("00:00");
    if (!timerVideoWatched) {
        startTask(ShowTimeUpObj(0));
    } else {
        timerVideoWatched = false;
        if (game)
            game->ShowWatchVideoPopup();
    }
}

engine::Task Timer::EnableTimeRemainingObj(float waittime, int count) {
    co_await engine::wait(waittime);
    if (auto* notice = timeRemainingText.get())
        notice->object().setActive(true);
    HapticPulse();
    if (auto* picture = timeRemainingImg.get()) {
        // A count without a sprite keeps the picture already shown.
        if (count >= 0 && count <= 2 && static_cast<std::size_t>(count) < timerSpr.size())
            picture->setSprite(timerSpr[static_cast<std::size_t>(count)]);
        picture->setNativeSize();
    }
    co_await engine::wait(noticeSeconds);
    if (auto* notice = timeRemainingText.get())
        notice->object().setActive(false);
}

engine::Task Timer::ShowTimeUpObj(float waittime) {
    co_await engine::wait(waittime);
    engine::show(timeUpObj, true);
    HapticPulse();
    co_await engine::wait(timeUpSeconds);
    engine::show(timeUpObj, false);
    if (GameController* game = GameController::inst.get())
        game->Gameover();
}

void Timer::StartCountDownNow() {
    startTask(StartCountdown(0));
}

engine::Task Timer::StartCountdown(float delay) {
    // No wait for no delay: a zero wait would start the countdown a frame later, and the game's
    // first ball with it, by a time that depends on the frame step.
    if (delay > 0)
        co_await engine::wait(delay);
    engine::show(countdownObj, true);
    co_await engine::wait(0.1);
    engine::show(countDownText_3, true);
    HapticPulse();
    co_await engine::wait(countdownStepSeconds);
    engine::show(countDownText_3, false);
    engine::show(countDownText_2, true);
    HapticPulse();
    co_await engine::wait(countdownStepSeconds);
    engine::show(countDownText_2, false);
    engine::show(countDownText_1, true);
    HapticPulse();
    co_await engine::wait(countdownStepSeconds);
    engine::show(countDownText_1, false);
    engine::show(countDownText_GO, true);
    HapticPulse();
    co_await engine::wait(countdownStepSeconds);
    engine::show(countdownObj, false);
    if (GameController* game = GameController::inst.get())
        game->BeginPlay();
}

void Timer::ResetTimer() {
    PlaySwitches::Set(PlaySwitch::GameClock, false);
    totalTime = 180;
    if (auto* text = timerText.get())
        text->setText("03:00");
}

void Timer::SetTimerAnimation(bool playing) {
    if (auto* text = timerText.get())
        if (auto* animation = text->object().getComponent<engine::LoopAnimation>())
            animation->setPlaying(playing);
}

nlohmann::json Timer::inspect() const {
    const auto* text = timerText.get();
    return {{"totalTime", totalTime},
            {"startTimer", startTimer},
            {"timerVideoWatched", timerVideoWatched},
            {"timerText", text ? text->text : std::string()}};
}
