#pragma once

#include "core/GameListener.h"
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

// Keeps the game in play saved on the game screen: it listens to the game's facts, and whenever
// one that the player would miss has come (a ball called, a daub, a claim, a powerup offered,
// used or over, a pick panel, the pause page, the extra-time offer, a switch of card), the whole
// snapshot is written to the saved game store at its next update, once for the frame; and at once
// whenever the app loses the focus or goes to the background. A game that ends is taken out of the store, and
// so is the previous saved game when a new game starts. On a resumed screen it also gives the powerups back
// their meter and availability once the game core has restored the rest.
class GameSaver : public engine::Component, public GameListener {
public:
    ~GameSaver() override;

    // Saves now when a game is in play (the app is leaving the foreground).
    void SaveNow();

    void BallCalled(int, const GameMoment&) override { changed(); }
    void CellDaubed(const DaubReport&) override { changed(); }
    void BingoClaimed(const ClaimReport&) override { changed(); }
    void LatePatternScored(int, const BingoPattern&, const GameMoment&) override { changed(); }
    void PowerupOffered(PowerupType, const GameMoment&) override { changed(); }
    void PowerupUsed(PowerupType, const GameMoment&) override { changed(); }
    void PowerupAvailability(PowerupType, bool) override { changed(); }
    void PowerupEnded(PowerupType, const GameMoment&) override { changed(); }
    void PickPanelShown(int, const std::vector<int>&, const GameMoment&) override { changed(); }
    void NumberPicked(int, const GameMoment&) override { changed(); }
    void PickPanelClosed(const GameMoment&) override { changed(); }
    void Paused(const GameMoment&) override { changed(); }
    void Resumed(const GameMoment&) override { changed(); }
    void ExtraTimeOffered(const GameMoment&) override { changed(); }
    void ExtraTimeAnswered(bool, const GameMoment&) override { changed(); }
    void CardSwitched(int) override { changed(); }
    void GameEnded(const GameEndReport&) override;

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    // A frame is wanted only to save what came.
    bool needsFrames() const override;
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

private:
    // A fact the player would miss came: the game is saved at the next update.
    void changed() { unsaved_ = true; }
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
    bool unsaved_ = false;
    bool finished_ = false;
    bool powerupsRestored_ = false;
};
