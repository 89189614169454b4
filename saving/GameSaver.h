#pragma once

#include "core/GameSnapshot.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <vector>

class ButtonFill;
class GameController;
class PowerupHandler;

namespace engine {
class Button;
}

// Keeps the game in play saved on the game screen: whenever something the player would miss has
// changed (a ball called, a daub, a claim, a powerup, the pause page, the extra-time offer) and
// whenever the app loses the focus or goes to the background, the whole snapshot is written to
// the saved game store. A game that ends is taken out of the store, and so is the previous saved
// game when a new game starts. On a resumed screen it also gives the powerups back their meter
// and availability once the game core has restored the rest.
class GameSaver : public engine::Component {
public:
    // Saves now when a game is in play (the app is leaving the foreground).
    void SaveNow();

    nlohmann::json inspect() const override;

protected:
    void start() override;
    void update() override;
    // It follows what other work changes, in the frames that work runs.
    bool needsFrames() const override { return false; }
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

private:
    // What the player would miss if it were lost; a save follows every change.
    struct Fingerprint {
        std::size_t calls = 0;
        int score = 0;
        int wrongDaubs = 0;
        int wrongClaims = 0;
        int patterns = 0;
        std::size_t marks = 0;
        bool paused = false;
        bool offerOpen = false;
        bool pickPanel = false;
        bool secondCard = false;
        std::array<bool, 3> powerups{};
        float meter = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    Fingerprint fingerprint(const GameController& game) const;
    GameSnapshot capture(const GameController& game) const;
    void restorePowerups(const GameSnapshot& snapshot);

    // A powerup button of the meter with the handlers that give its type.
    struct PowerupButton {
        engine::WeakRef<engine::Button> button;
        engine::WeakRef<ButtonFill> fill;
    };
    // Each powerup button with its type (below 3).
    template <class Visit> void forEachPowerupButton(Visit visit) const;

    // Found once at start: neither the tree nor the buttons' components are searched every frame.
    engine::WeakRef<PowerupHandler> powerups_;
    std::vector<PowerupButton> powerupButtons_;
    Fingerprint saved_;
    bool anySaved_ = false;
    bool finished_ = false;
    bool powerupsRestored_ = false;
};
