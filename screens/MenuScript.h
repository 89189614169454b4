#pragma once

#include "core/GameMode.h"
#include "rules/Gametype.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <string>

namespace engine {
class Object;
}

// The main menu's controller. At every start of the menu scene it writes the first-run defaults ("Sound",
// "Music", "Vibration" 1, "RatePopup", "SessionCount" 0), counts the visit in "SessionCount", plays the
// entrance, shows or hides the music object by "Music" and, on every even visit, offers the rate popup 1.8 s
// later until the player rated. Play opens the tutorial until it was finished once ("howtoplay" 1), and the
// game scene after that; the back key quits.
//
// `myGameType` names the process-wide game mode (`GameMode::current`), which crosses scene loads: the game
// screen reads it when it opens and its four starters write it, so a replay starts the same mode. The menu's
// mode picker writes it too, before Play.
class MenuScript : public engine::Component {
public:
    inline static Gametype& myGameType = GameMode::current;
    // The live menu controller, none outside the menu scene.
    inline static engine::WeakRef<MenuScript> instance;

    // Authored with the screen.
    engine::WeakRef<engine::Object> titleName;
    engine::WeakRef<engine::Object> playBtn;
    // Carries the menu's music player: while it is shown the music plays.
    engine::WeakRef<engine::Object> bgMusic;
    engine::WeakRef<engine::Object> howToPlayObj;
    engine::WeakRef<engine::Object> loadingPage;
    engine::WeakRef<engine::Object> bonusStorePage;
    engine::WeakRef<engine::Object> bonusStoreButton;
    // The rate popup; its first child is the dialog box that pops in.
    engine::WeakRef<engine::Object> ratePopup;
    // The host of the platform store whose app page the Rate button opens.
    std::string storeHost = "store.example.com";

    // The store page of this app: https://<storeHost>/store/apps/details?id=com.brinvaltor.bingo.
    std::string StorePageUrl() const;

    void PlayBtnClicked();
    void BonusStoreButtonClicked();
    // Shows the rate popup unless the player has rated; run by a delayed call.
    void ShowRatePopup();
    void RateButtonClicked();
    void MaybeLaterClicked();
    // Shows the tutorial, which Play no longer opens once it was finished.
    void HowToPlayBtnClicked();
    // Shows `bgMusic` when "Music" is 1 and hides it otherwise; the menu start and the menu's music switch
    // call it, so that switching the music on in the menu makes it sound.
    void UpdateMusicObject();

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void start() override;
    void update() override;
    // The update only answers the back key, which arrives as input.
    bool needsFrames() const override { return false; }
};
