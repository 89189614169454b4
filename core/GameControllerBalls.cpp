#include "core/BallStrip.h"
#include "core/GameController.h"
#include "core/NumberValues.h"
#include "core/PlaySwitches.h"
#include "core/SettingKeys.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "rules/BallSchedule.h"

#include <fmt/format.h>
#include <string>

// The game controller's ball calling: the ball clock on the play clock, the calls, the spoken
// numbers and the strip.

using engine::Log;
using engine::Object;

void GameController::RunBallClock(double step) {
    playClock += step;
    if (numberCount == 0)
        return;
    bool opened = false;
    if (ballEntering) {
        const double opensAt = BallSchedule::Rounded(latestCalledAt + BallSchedule::EntranceSeconds);
        if (BallSchedule::Rounded(playClock) < opensAt)
            return;
        // The entrance is over: the ball's ring starts and opens the ball clock and the powerups.
        // The clock has run since the entrance's end, wherever in this frame that fell.
        ballEntering = false;
        ballClockRun = BallSchedule::Rounded(playClock) - opensAt;
        opened = true;
        if (!spawnedBalls.empty())
            if (Object* latest = spawnedBalls.front().get())
                if (auto* ring = latest->getComponentInChildren<NumberValues>())
                    ring->EnableProgressBar();
        if (!ballTimerStart)
            PlaySwitches::Set(PlaySwitch::BallClock | PlaySwitch::PowerupPresses, true);
    }
    if (!ballTimerStart)
        return;
    if (!opened)
        ballClockRun += step;
    RefreshDaubValue();
    if (timer > 0)
        return;
    // The interval has run out: the next ball's place in the schedule is where it did.
    const double dueAt = BallSchedule::Rounded(playClock - (ballClockRun - latestInterval));
    if (numberCount >= static_cast<int>(boardValues.size())) {
        PlaySwitches::Set(PlaySwitches::Play, false);
        Gameover();
    } else {
        PlaySwitches::Set(PlaySwitch::BallClock, false);
        CallBall(dueAt);
    }
}

BallSchedule::ValueRamp GameController::ValueRamp() const {
    return {mainTime, maxValue, minValue};
}

void GameController::RefreshDaubValue() {
    const std::optional<double> run = ballEntering ? std::nullopt : std::optional<double>(ballClockRun);
    const BallSchedule::LatestBallDaub value =
        BallSchedule::DaubAtClock(run, latestInterval, numberCount <= 1, ValueRamp());
    // A clock that has run out reads 0: the next ball is called in this frame.
    timer = run ? static_cast<float>(BallSchedule::Rounded(latestInterval - *run))
                : static_cast<float>(latestInterval);
    currentValue = static_cast<float>(value.points);
}

void GameController::GenerateNumbers() {
    CallBall(playClock);
}

void GameController::CallBall(double at) {
    // Every ball has been called: there is no next ball, and nothing changes.
    if (numberCount < 0 || numberCount >= static_cast<int>(boardValues.size()))
        return;
    PlaySwitches::Set(PlaySwitch::PowerupPresses, false);
    currentNumber = boardValues[static_cast<std::size_t>(numberCount)];

    Object* spawn = numT.get();
    Object* ball = nullptr;
    if (spawn) {
        ball = &spawn->instantiate(numTemplate);
        ball->setWorldPosition(spawn->worldPosition());
        const float scale = BallScale(0);
        ball->setLocalScale({scale, scale, scale});
        if (auto* values = ball->getComponentInChildren<NumberValues>())
            values->SetNumber(currentNumber, shortTimer ? shortTime : mainTime);
    }
    newValues.push_back(currentNumber);
    latestCalledAt = BallSchedule::Rounded(at);
    latestInterval = shortTimer ? shortTime : mainTime;
    ballEntering = true;
    ballClockRun = 0;
    timer = static_cast<float>(latestInterval);
    GameListeners::Tell([&](GameListener& listener) {
        listener.BallCalled(currentNumber, {latestCalledAt, BallSchedule::Rounded(wallClock)});
    });

    if (ball) {
        spawnedBalls.insert(spawnedBalls.begin(), ball->handle());
        for (std::size_t age = 0; age < spawnedBalls.size(); ++age) {
            Object* placed = spawnedBalls[age].get();
            if (!placed)
                continue;
            tween::moveTo(*placed, BallPlace(age), BallStrip::SlideSeconds, tween::Space::Local);
            if (age > 0) {
                const float scale = BallScale(age);
                tween::scaleTo(*placed, {scale, scale, scale}, BallStrip::SlideSeconds);
            }
        }
    }
    PlayBallsNumberSound(currentNumber);
    ++numberCount;
    startTask(MoveChildObjectsSmoothly());
}

void GameController::LayOutBallStrip(engine::Vec2 direction, float scale) {
    if (direction == ballStripDirection && scale == ballStripScale)
        return;
    ballStripDirection = direction;
    ballStripScale = scale;
    for (std::size_t age = 0; age < spawnedBalls.size(); ++age) {
        Object* placed = spawnedBalls[age].get();
        if (!placed)
            continue;
        tween::cancelAll(*placed);
        const float size = BallScale(age);
        placed->setLocalPosition(BallPlace(age));
        placed->setLocalScale({size, size, size});
    }
}

engine::Vec3 GameController::BallPlace(std::size_t age) const {
    const engine::Vec3 place = BallStrip::Place(age, ballStripDirection);
    return {place.x * ballStripScale, place.y * ballStripScale, 0};
}

float GameController::BallScale(std::size_t age) const {
    return BallStrip::Scale(age) * ballStripScale;
}

void GameController::PlayBallsNumberSound(int ballNum) {
    if (engine::SettingsStore::instance().getInt(SettingKeys::Sound) != 1)
        return;
    const Gametype mode = gameType();
    if (!IsValidGametype(mode))
        return;
    const auto& clips = IsHardMode(mode) ? ballsSounds_75 : ballsSounds_50;
    if (ballNum < 1 || static_cast<std::size_t>(ballNum) > clips.size()) {
        Log::warning(fmt::format("No spoken call for ball {}", ballNum));
        return;
    }
    // The authored clips speak English ("call75_12"); one that was not there when the screen was
    // built (the browser build fetches the calls once the game runs) is looked for again by name.
    const std::string name = fmt::format("call{}_{}", IsHardMode(mode) ? 75 : 50, ballNum);
    engine::AudioClipRef clip = clips[static_cast<std::size_t>(ballNum - 1)];
    if (!clip)
        clip = engine::AudioLibrary::clip(name);
    // The same call in the language in use is "<clip>_<language>" ("call75_12_de"), and English
    // stays where that language has no clip.
    const std::string& language = i18n::Translator::instance().language();
    if (language != i18n::Translator::source)
        if (engine::AudioClipRef spoken = engine::AudioLibrary::clip(fmt::format("{}_{}", name, language)))
            clip = std::move(spoken);
    if (auto* player = ballsAudioSource.get(); player && clip)
        player->setClipAndPlay(clip);
}

engine::Task GameController::MoveChildObjectsSmoothly() {
    std::vector<engine::WeakRef<Object>> rectangles;
    std::vector<Object*> pending{&object()};
    while (!pending.empty()) {
        Object* at = pending.back();
        pending.pop_back();
        rectangles.push_back(at->handle());
        for (auto child = at->children().rbegin(); child != at->children().rend(); ++child)
            pending.push_back(child->get());
    }
    for (const auto& handle : rectangles) {
        if (Object* rectangle = handle.get()) {
            const engine::Vec2 from = rectangle->anchoredPosition();
            tween::valueTo(object(), from, from + targetOffset, moveDuration)
                .setEase(tween::Ease::OutQuad)
                .setOnUpdate([handle](engine::Vec2 position) {
                    if (Object* target = handle.get())
                        target->setAnchoredPosition(position);
                });
        }
        co_await engine::wait(1.0);
    }
}
