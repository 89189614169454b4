#pragma once

#include "core/GameSoundPlayer.h"
#include "core/Shuffle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WeakRef.h"
#include "platform/system/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "powerups/Singleton.h"

#include <cstddef>
#include <utility>
#include <vector>

// The powerup meter of the game screen. Timely daubs of the latest ball pour points into it
// (`GetCurrentFill`); its fill image animates towards the new level over one second, and every
// such animation that ends with the meter full makes one unavailable powerup button available at
// random (the offer), plays the powerup sound and empties the meter: points beyond a full meter
// are lost. The first offer of each kind on the device also shows that powerup's explanation and
// pauses play until the player dismisses it.
//
// Other components reach it only through `Singleton<PowerupHandler>::Instance()`.
class PowerupHandler : public Singleton<PowerupHandler> {
public:
    // Meter points gathered since the meter last emptied; not capped, it can pass a full meter.
    float current = 0;
    engine::WeakRef<engine::Image> mask; // authored: the fill image; its fill amount is the level
    // Authored: the buttons an offer draws from, one per PowerupType, each with a ButtonFill.
    std::vector<engine::WeakRef<engine::Button>> buttons;
    // Authored: the powerup objects (each with a button and an animation); shuffled at start.
    std::vector<engine::WeakRef<engine::Object>> powerups;
    // The position of the last offered powerup in the list it was drawn from; while it is 3 or
    // more the meter takes no points.
    int CurrentPowerupCount = 0;
    engine::WeakRef<GameSoundPlayer> audioManager; // authored

    // Adds `val` points and animates the meter towards its new level. Each call starts its own
    // one-second animation; running ones are neither cancelled nor merged, and each one's end
    // makes the offer.
    void GetCurrentFill(float val);
    // A simpler offer from `powerups`, with no explanation and no stored key (no control uses it).
    void Check();
    // The dismiss control of an explanation popup: hides the popup `obj` and resumes play.
    void DisablePowerupPopup(engine::Object& obj);
    // Makes `powerups[CurrentPowerupCount]` unavailable (no control uses it).
    void DisablePowerup();

    nlohmann::json inspect() const override;

protected:
    // Connects the powerups to the game's daub events and stores 0 under each powerup's first-use
    // key that is absent. Replaces the base class's step.
    void awake() override;
    // Shuffles `powerups`.
    void start() override;

private:
    void UpdateFillAmount(float newFillAmount);
    // The offer at the end of a fill animation.
    void SelectDisabledButton();
    engine::Task FillImageRoutine();
    // The sound of an offer, and the meter emptied.
    void EmptyAfterOffer();
    float fillAmount() const;

    // Forward Fisher–Yates shuffle in place, on the engine's shared generator.
    template <class T> static void ShuffleList(std::vector<T>& list) { FisherYatesShuffle(list); }

    float total = 100;
    float fillPercent = 0;
};
