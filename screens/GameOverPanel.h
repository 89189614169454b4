#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"

#include <vector>

class AudioManager;

// The game-over panel, shown by the game core when a game ends. Each time it is shown it counts
// the game towards the daily rewards, shows the score breakdown, keeps today's and the all-time
// best score ("TodayBestScore", "AllTimeBestScore", with today's date in "LastSavedDate"), plays
// the game-over sound, reveals the continue button after 1 s and the confetti after 1.5 s, asks
// for an interstitial advert once the player has seen the score (or on leaving the panel before
// that) and logs "Bingo_Game_Finished_<GameCount>".
class GameOverPanel : public engine::Component {
public:
    // Authored with the screen: the breakdown, the panel body that pops in, the confetti, the
    // scene's audio, the continue button (hidden until revealed) and the two best scores.
    engine::WeakRef<engine::Text> totalScoreTxt;
    engine::WeakRef<engine::Text> daubScoreTxt;
    engine::WeakRef<engine::Text> bingoScoreTxt;
    engine::WeakRef<engine::Text> wrongDaubPenalityText;
    engine::WeakRef<engine::Text> wrongBingopenalityText;
    engine::WeakRef<engine::Text> blackoutBonusText;
    engine::WeakRef<engine::Object> panelParent;
    std::vector<engine::WeakRef<engine::Object>> confettiParticles;
    engine::WeakRef<AudioManager> audioManager;
    engine::WeakRef<engine::Object> submitBtn;
    engine::WeakRef<engine::Text> todaysBestScoreText;
    engine::WeakRef<engine::Text> allTimeBestScoreText;

    // The total of the game just shown: the running score plus the blackout bonus.
    int totalScore = 0;
    // The score shows this long before the interstitial covers it.
    static constexpr double scoreFirstSeconds = 2;

    // The continue button: back to the menu.
    void SubmitScoreBtnClicked();
    // The replay button: another game of the same mode.
    void ReloadScene();
    // Opens the daily-rewards list, when the daily rewards exist.
    void DailyRewardButtonClicked();
    // Stores `newScore` as today's and as the all-time best where it beats them; flushes.
    void SaveScore(int newScore);
    int GetTodayBestScore() const;
    int GetAllTimeBestScore() const;
    // A local date other than "LastSavedDate" resets today's best to 0 and stores the date.
    void CheckDateReset();
    void EnableSubmitBtn();
    void EnableConfetti();

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void onEnable() override;

private:
    void ShowInterstitialOnce();

    engine::Vec3 panelParentScale{1, 1, 1};
    bool interstitialAsked_ = false;
    // The breakdown shown last, kept for `inspect`.
    int daubPoints = 0;
    int bingoPoints = 0;
    int wrongDaubPenalty = 0;
    int wrongBingoPenalty = 0;
    int blackoutBonus = 0;
};
