/*
 * Turns daub points into a fill level and a full meter into an offered powerup. `GetCurrentFill`
 * sets the target level, `FillImageRoutine` moves the fill image towards it, and the end of that
 * animation calls `SelectDisabledButton`, which tests the level shown by the image rather than the
 * points. The offer draws from the buttons that are not interactable, tells the game's listeners
 * and, for a first use, opens an explanation and stops play until `DisablePowerupPopup`. An offer
 * ends in `EmptyAfterOffer`, which resets points and image.
 */
#include "powerups/PowerupHandler.h"

#include "core/GameController.h"
#include "core/GameListener.h"
#include "core/PlaySwitches.h"
#include "core/SettingKeys.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Tween.h"
#include "powerups/ButtonFill.h"
#include "powerups/PowerupAvailability.h"
#include "powerups/PowerupEvents.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

constexpr float fillSeconds = 1;
constexpr double routineSeconds = 2;

// What the first offer of each powerup shows and stores.
struct FirstUse {
    PowerupType type;
    std::string_view key;
    engine::WeakRef<engine::Object> GameController::*popup;
    std::string_view logLine;
};

constexpr std::array<FirstUse, 3> firstUses{{
    {PowerupType::extraBall, SettingKeys::ExtraBallPowerup, &GameController::extraBallPowerupDetail,
     "open extra ball powerup popup"},
    {PowerupType::freeDaub, SettingKeys::FreeDaubPowerup, &GameController::freeDaubPowerupDetail,
     "open free daub powerup popup"},
    {PowerupType::ballTimer, SettingKeys::BallTimerPowerup, &GameController::ballTimerPowerupDetail,
     "open ball timer powerup popup"},
}};

// The powerup of an offer button; a button without one sorts last.
int powerupOf(const engine::Button& button) {
    const auto* fill = button.object().getComponent<ButtonFill>();
    return fill ? static_cast<int>(fill->myPowerType) : 3;
}

} // namespace

void PowerupHandler::awake() {
    ConnectPowerupEvents();
    auto& store = engine::SettingsStore::instance();
    // Only absent keys get 0: a stored 1 must survive, or the explanation would show again on the
    // next run.
    for (const FirstUse& use : firstUses)
        if (!store.hasKey(use.key))
            store.setInt(use.key, 0);
}

// The order matters to `Check` and `DisablePowerup`, which index this list; the meter's own offer
// draws from `buttons` and is untouched by it.
void PowerupHandler::start() {
    ShuffleList(powerups);
}

// Without a live fill image the level reads 0, below the 1 that both kinds of offer need, so no
// offer is made.
float PowerupHandler::fillAmount() const {
    const engine::Image* fill = mask.get();
    return fill ? fill->fillAmount() : 0.0f;
}

void PowerupHandler::GetCurrentFill(float val) {
    if (CurrentPowerupCount >= 3)
        return;
    // With 90 points gathered, 25 more make 115 of 100, which caps the target at 1; the offer then
    // sets `current` to 0 and the 15 over are gone.
    current += val;
    fillPercent = std::min(current / total, 1.0f);
    startTask(FillImageRoutine());
}

// The animation starts from the level the image shows now, not from the last target, so points
// that come during a running one continue from where the bar stands. The offer hangs on the
// tween's completion; nothing follows the two-second wait.
engine::Task PowerupHandler::FillImageRoutine() {
    tween::valueTo(object(), fillAmount(), fillPercent, fillSeconds)
        .setEase(tween::Ease::OutExpo)
        .setOnUpdate([this](float value) { UpdateFillAmount(value); })
        .setOnComplete([this] { SelectDisabledButton(); });
    co_await engine::wait(routineSeconds);
}

void PowerupHandler::UpdateFillAmount(float newFillAmount) {
    if (auto* fill = mask.get())
        fill->setFillAmount(newFillAmount);
}

void PowerupHandler::SelectDisabledButton() {
    if (!mask || fillAmount() < 1)
        return;
    engine::Log::info("Activate powerup");
    std::vector<engine::Button*> candidates;
    for (const auto& handle : buttons)
        if (engine::Button* button = handle.get(); button && !button->interactable)
            candidates.push_back(button);
    // The meter is left full here, so the end of the next fill animation tries the offer again.
    if (candidates.empty()) {
        engine::Log::info("All buttons are enabled");
        return;
    }
    // In powerup order, whatever order the buttons were authored in: the draw comes from the
    // game's powerup stream, which a replay of the game draws again.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](engine::Button* a, engine::Button* b) { return powerupOf(*a) < powerupOf(*b); });
    // Buttons authored as ballTimer, freeDaub, extraBall sort to extraBall, freeDaub, ballTimer,
    // so a draw of 1 is freeDaub. Without a controller the first in that order is taken.
    GameController* game = GameController::inst.get();
    const int k = game ? game->powerupStream.Offer(static_cast<int>(candidates.size())) : 0;
    CurrentPowerupCount = k;
    engine::Button& offered = *candidates[static_cast<std::size_t>(k)];
    SetPowerupAvailable(offered.object(), true);
    if (const auto* fill = offered.object().getComponent<ButtonFill>(); game && fill)
        GameListeners::Tell(
            [&](GameListener& listener) { listener.PowerupOffered(fill->myPowerType, game->Now()); });

    if (const auto* fill = offered.object().getComponent<ButtonFill>()) {
        const auto use = std::find_if(firstUses.begin(), firstUses.end(),
                                      [&](const FirstUse& row) { return row.type == fill->myPowerType; });
        if (use != firstUses.end()) {
            engine::Log::info(use->logLine);
            auto& store = engine::SettingsStore::instance();
            // The key turns 1 as the explanation opens, not when it is dismissed, so a later offer
            // of the same type reads 1 and leaves play running.
            if (store.getInt(use->key) == 0) {
                if (game)
                    if (engine::Object* popup = (game->*use->popup).get())
                        popup->setActive(true);
                PlaySwitches::Set(PlaySwitches::Play, false);
                store.setInt(use->key, 1);
            }
        }
    }
    EmptyAfterOffer();
}

void PowerupHandler::EmptyAfterOffer() {
    if (auto* sounds = audioManager.get())
        sounds->PlayGameSound(GameSound::PowerUpActivated);
    // `fillPercent` keeps its last target; the next `GetCurrentFill` works it out afresh from
    // `current`, so 30 points then give 0.3.
    current = 0;
    UpdateFillAmount(0);
}

void PowerupHandler::Check() {
    // An empty list has nothing to offer.
    if (fillAmount() < 1 || powerups.empty())
        return;
    const int k = engine::Random::range(0, static_cast<int>(powerups.size()));
    CurrentPowerupCount = k;
    if (engine::Object* powerup = powerups[static_cast<std::size_t>(k)].get())
        SetPowerupAvailable(*powerup, true);
    EmptyAfterOffer();
}

void PowerupHandler::DisablePowerupPopup(engine::Object& obj) {
    obj.setActive(false);
    PlaySwitches::Set(PlaySwitches::Play, true);
}

void PowerupHandler::DisablePowerup() {
    // The position comes from the offer's candidate list, which may be longer than `powerups`.
    if (CurrentPowerupCount < 0 || static_cast<std::size_t>(CurrentPowerupCount) >= powerups.size())
        return;
    if (engine::Object* powerup = powerups[static_cast<std::size_t>(CurrentPowerupCount)].get())
        SetPowerupAvailable(*powerup, false);
}

nlohmann::json PowerupHandler::inspect() const {
    auto available = nlohmann::json::object();
    auto order = nlohmann::json::array();
    for (const auto& handle : buttons) {
        const engine::Button* button = handle.get();
        if (!button)
            continue;
        const auto* fill = button->object().getComponent<ButtonFill>();
        const std::string name(fill ? PowerupTypeName(fill->myPowerType)
                                    : std::string_view(button->object().name()));
        available[name] = button->interactable;
    }
    // A dead handle is written as null rather than skipped, so each position still matches the
    // index that `DisablePowerup` uses.
    for (const auto& handle : powerups)
        order.push_back(handle ? nlohmann::json(handle->name()) : nlohmann::json(nullptr));
    return {{"current", current},         {"fillAmount", fillAmount()},
            {"fillPercent", fillPercent}, {"CurrentPowerupCount", CurrentPowerupCount},
            {"available", available},     {"powerups", order}};
}
