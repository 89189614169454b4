#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/DailyReward.h"

#include <string_view>
#include <vector>

// The daily-rewards ladder. Each step asks for a number of finished games within one local date
// ("yyyy-MM-dd", compared as exact strings); reaching it unlocks the step's cosmetic rewards, each
// one character of the unlock strings "Backgrounds", "CardFaces" and "CardBacks". At most one step
// is completed per date: the step to work on is fixed at the first activation on a new date, and
// it is the step after the last completed one. Days without play lose nothing.
//
// Stored progress: "LastPlayedDate" and "GamesPlayedToday" (the games counted on that date),
// "CurrentDay" (the step fixed for that date), "LastCompletedDate" and "DaysCompleted" (every step
// below it is unlocked).
//
// Each activation compares the date, loads the progress and builds the reward list under
// `scrollViewContent`; the unlock strings are brought to the lengths of the item lists once, when
// the scene starts. While it lives it answers the game-over panel's calls (`GamePlayed`, the
// daily-rewards button) through GameServices.
class DailyRewardsManager : public engine::Component {
public:
    // The live component; none once its scene is gone.
    inline static engine::WeakRef<DailyRewardsManager> instance;

    // Authored: the steps in ladder order, the rewardable items of each kind (their counts are the
    // lengths of the unlock strings), the row and icon templates and the list they go into.
    std::vector<DailyReward> DailyRewards;
    std::vector<render::SpriteRef> BackgroundImages;
    std::vector<render::SpriteRef> CardFaceImages;
    std::vector<render::SpriteRef> CardBackImages;
    // A row: "DayText", "GamesRequiredText", "ProgressBar/FillImage" and "RewardsContainer", and
    // optionally "GamesCountText" ("1/2 games").
    engine::Prefab dayRewardTemplate;
    // An icon: a group alpha on its root and a "RewardImage" child.
    engine::Prefab rewardTemplate;
    engine::WeakRef<engine::Object> scrollViewContent;
    engine::WeakRef<engine::Object> dailyRewardsPanel;
    // Authored: the popup that names what a completed step unlocked, its title and message, and
    // the icons it shows the rewards with (one a reward, the surplus hidden), each with a
    // "RewardImage" child.
    engine::WeakRef<engine::Object> unlockPopup;
    engine::WeakRef<engine::Text> unlockPopupTitle;
    engine::WeakRef<engine::Text> unlockPopupText;
    std::vector<engine::WeakRef<engine::Object>> unlockPopupIcons;
    // How long the unlock popup stays up unless it is tapped away.
    static constexpr double unlockPopupSeconds = 4;
    // Authored: how long after the game that completes a step its popup waits (game time, which
    // stands still under a full-screen advert): on the game screen the score and then the
    // interstitial come first. A popup still waiting when the screen is left is owed
    // ("UnlockNoticeOwed") and shown by the next screen whose popup does not wait (the menu's).
    double unlockPopupDelay = 0;

    // Index into `DailyRewards` of the step worked on today.
    int currentDay = 0;
    // Finished games counted for the current date.
    int gamesPlayedToday = 0;

    // Counts one finished game and completes the current step when its requirement is met.
    void GamePlayed();
    void OpenDailyRewardsPopup();
    void CloseDailyRewardsPopup();
    void HideUnlockPopup();

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    // Compares the date, loads the progress and rebuilds the reward list.
    void onEnable() override;
    // Brings the unlock strings to the lengths of the item lists.
    void start() override;
    void onDestroy() override;

private:
    void CheckDateAndResetProgress();
    void LoadProgress();
    void PopulateScrollView();
    void InitializeUnlockableItems();
    void InitializeUnlockableList(std::string_view key, int itemCount);
    void UnlockItem(std::string_view key, int index);
    void UnlockRewards(DailyReward& dailyReward);
    void ShowUnlockPopup(const DailyReward& dailyReward);
    void RevealUnlockPopup();
    bool HasStep(int index) const;
};
