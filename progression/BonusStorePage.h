#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Button.h"

#include <string_view>
#include <vector>

// The background store: lists the play-area backgrounds, lets the player pick one
// ("currentSelectedGameBg") and unlocks locked ones ("BackgroundUnlocked_<index>" = 1), one by
// watching a rewarded advert or all at once. Entries 0 to 9 are the store's own (entry 0 is always
// unlocked); entries from 10 on are the daily rewards' backgrounds, hidden until revealed by the
// count of '1' characters in "Backgrounds", and then listed highest index first right after the
// container's first child. Every unlock and selection is flushed to disk at once.
//
// Each entry is the parent of its button and has a "LockObj" overlay (which keeps taps from the
// button while shown), a "WatchVideoButton" (inside the overlay or beside it) and a "SelectedImg".
//
// While the page is shown the global time scale is 0, so the game behind it stands still.
class BonusStorePage : public engine::Component {
public:
    // The first entry that is a daily reward's background.
    static constexpr int firstRewardBackground = 10;

    // The live page, set the first time it is shown; none once its scene is gone.
    inline static engine::WeakRef<BonusStorePage> instance;

    // Authored: one button per background (the index is the background index), the unlock-all
    // control and the entries, index-aligned with the buttons.
    std::vector<engine::WeakRef<engine::Button>> backgroundButtons;
    engine::WeakRef<engine::Button> unlockForFreeButton;
    std::vector<engine::WeakRef<engine::Object>> totalBackgroundsList;

    // Asks for a rewarded advert; the background unlocks only when its reward is earned.
    void WatchAdToUnlockBackground(int backgroundIndex);
    // Unlocks one background (stored and flushed) without selecting it.
    void OnAdWatched(int backgroundIndex);
    // Unlocks every background and hides the unlock-all control.
    void UnlockEverything();
    // Repaints the play area when a game is open, then hides the page.
    void CloseButtonClick();
    // Stores and marks the selection; the lock overlay is what keeps locked entries from it.
    void SelectBackground(int backgroundIndex);
    void HighlightSelectedBackground(int selectedIndex);

    // The number of '1' characters in the stored string under `key`; 0 when it is absent.
    static int GetDailyRewardUnlockBackground(std::string_view key);

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    // Stops game time; the first time, also reveals the reward backgrounds and sets up the entries.
    void onEnable() override;
    void onDisable() override;

private:
    void RevealRewardBackgrounds();
    void InitializeEntries();
    engine::Object* Entry(int index) const;
    static void Hide(engine::Object* entry, std::string_view childName);

    bool initialized_ = false;
};
