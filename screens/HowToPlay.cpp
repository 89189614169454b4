/*
 * Pages through a strip of slides by changing one index; the strip's place, the dots and the
 * buttons are all worked out from it, so each change of the index has to be followed by those
 * updates. The stored flag decides what Done does: at 0 it is set to 1 and a game starts,
 * otherwise the panel just rewinds and hides. Closing leaves the flag alone, so a player who
 * closes early still gets the first-time Done later.
 */
#include "screens/HowToPlay.h"

#include "core/Feedback.h"
#include "core/SettingKeys.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "screens/DealtGameStart.h"
#include "screens/MenuScript.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

constexpr int gameScene = 2;
constexpr engine::Color normalDot{1, 1, 1, 1};
constexpr engine::Color currentDot{1, 0.92156863f, 0.015686275f, 1};

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

} // namespace

// Only a missing key is written, so a tutorial already seen stays seen.
void HowToPlay::awake() {
    if (!store().hasKey(SettingKeys::HowToPlay))
        store().setInt(SettingKeys::HowToPlay, 0);
}

void HowToPlay::start() {
    // Five slides give 4. Without a strip it is -1, which at index 0 turns both arrows off and
    // hides Done, as 0 is neither below nor equal to it.
    maxIndex = content ? static_cast<int>(content->childCount()) - 1 : -1;
    UpdateButtons();
    ColourDots();
}

void HowToPlay::UpdateButtons() {
    if (auto* next = nextButton.get())
        next->setInteractable(currentIndex < maxIndex);
    if (auto* previous = prevButton.get())
        previous->setInteractable(currentIndex > 0);
    if (auto* done = doneButton.get())
        done->object().setActive(currentIndex == maxIndex);
}

void HowToPlay::ColourDots() {
    for (const auto& dot : dotsList)
        if (auto* image = dot.get())
            image->setColor(normalDot);
    // With fewer dots than slides the index can lie past the list; no dot is highlighted then.
    if (currentIndex >= 0 && currentIndex < static_cast<int>(dotsList.size()))
        if (auto* image = dotsList[static_cast<std::size_t>(currentIndex)].get())
            image->setColor(currentDot);
}

float HowToPlay::SlideX(int index) const {
    if (index >= 0 && index < static_cast<int>(contentPos.size()))
        return static_cast<float>(contentPos[static_cast<std::size_t>(index)]);
    engine::Log::warning(fmt::format("HowToPlay has no strip position for slide {}", index));
    return content ? content->localPosition().x : 0;
}

void HowToPlay::MoveToCurrentSlide() {
    if (engine::Object* strip = content.get())
        tween::moveTo(*strip, {SlideX(currentIndex), 0, 0}, animationDuration).setEase(tween::Ease::OutQuad);
    ColourDots();
}

void HowToPlay::NextSlide() {
    // The pulse comes even on the last slide; the sound and the move need a slide to go to.
    HapticPulse();
    if (currentIndex >= maxIndex)
        return;
    PlayChessDownAudio(btnSoundClip);
    ++currentIndex;
    MoveToCurrentSlide();
    UpdateButtons();
}

void HowToPlay::PreviousSlide() {
    HapticPulse();
    if (currentIndex <= 0)
        return;
    PlayChessDownAudio(btnSoundClip);
    --currentIndex;
    MoveToCurrentSlide();
    UpdateButtons();
}

void HowToPlay::DoneButton() {
    HapticPulse();
    PlayChessDownAudio(btnSoundClip);
    if (store().getInt(SettingKeys::HowToPlay) != 0) {
        ResetPages();
        object().setActive(false);
        return;
    }
    // Stored ahead of both ways of starting a game, so the tutorial counts as seen whichever one
    // is taken.
    store().setInt(SettingKeys::HowToPlay, 1);
    // Opened by the Daily tile or a code: that deal starts; opened by Play: a game of Play's.
    if (StartWaitingDealtGame(engine()))
        return;
    if (MenuScript* menu = MenuScript::instance.get())
        if (engine::Object* loading = menu->loadingPage.get())
            loading->setActive(true);
    engine().loadScene(gameScene);
}

void HowToPlay::ClosePage() {
    HapticPulse();
    PlayChessDownAudio(btnSoundClip);
    // Closing gives up a deal that was waiting behind the tutorial, so a later Done does not start
    // it.
    ForgetWaitingDealtGame();
    ResetPages();
    object().setActive(false);
}

void HowToPlay::ResetPages() {
    // The index goes back first, since the buttons and dots below are set from it.
    currentIndex = 0;
    UpdateButtons();
    ColourDots();
    if (engine::Object* strip = content.get()) {
        // A slide move still under way would otherwise carry on when the panel is shown again.
        tween::cancelAll(*strip);
        strip->setLocalPosition({SlideX(0), 0, 0});
    }
}

void HowToPlay::PlayChessDownAudio(const engine::AudioClipRef& clip) {
    // A missing player or clip is passed over silently, and the button's action goes on.
    if (auto* player = chessDownAudio.get(); player && clip)
        player->playOneShot(clip);
}

nlohmann::json HowToPlay::inspect() const {
    return {{"currentIndex", currentIndex},
            {"maxIndex", maxIndex},
            {"contentPos", contentPos},
            {"stripX", content ? content->localPosition().x : 0.0f},
            {"nextInteractable", nextButton && nextButton->interactable},
            {"prevInteractable", prevButton && prevButton->interactable},
            {"doneShown", doneButton && doneButton->object().activeSelf()},
            {"howtoplay", store().getInt(SettingKeys::HowToPlay)}};
}
