/*
 * Settles a finished game each time the panel is enabled: the score parts are worked out from the
 * game controller and put into the texts, and the total is compared with the stored best scores.
 * The continue button, the confetti and the advert are left to delayed calls. The advert can also
 * be asked for by the buttons that leave the panel, and a flag shared by these paths keeps it to
 * one request per showing.
 */
#include "screens/GameOverPanel.h"

#include "core/Feedback.h"
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/SettingKeys.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"
#include "rules/ScoreBreakdown.h"
#include "screens/AudioManager.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

constexpr int menuScene = 1;
constexpr int gameScene = 2;

void show(const engine::WeakRef<engine::Text>& text, int value) {
    if (auto* target = text.get())
        target->setText(std::to_string(value));
}

} // namespace

// The authored scale has to be read before the first pop-in changes it; onEnable restores it on
// each showing.
void GameOverPanel::awake() {
    if (auto* body = panelParent.get())
        panelParentScale = body->localScale();
}

void GameOverPanel::onEnable() {
    if (auto* body = panelParent.get()) {
        // Back to the authored scale first, so that a pop cut short is not taken for it.
        tween::cancelAll(*body);
        body->setLocalScale(panelParentScale);
        tween::popIn(*body, 0.35f);
    }

    if (GameServices::dailyRewardsGamePlayed)
        GameServices::dailyRewardsGamePlayed();

    // Without a controller a default breakdown is used, and the remaining steps still run.
    GameController* controller = GameController::inst.get();
    const ScoreBreakdown breakdown =
        controller ? ScoreBreakdown::Of(controller->score, controller->bingoScore, controller->wrongDaubCount,
                                        controller->wrongBingoCount, controller->isBlackout)
                   : ScoreBreakdown{};
    bingoPoints = breakdown.bingoPoints;
    wrongBingoPenalty = breakdown.wrongBingoPenalty;
    wrongDaubPenalty = breakdown.wrongDaubPenalty;
    daubPoints = breakdown.daubPoints;
    show(daubScoreTxt, daubPoints);
    show(bingoScoreTxt, bingoPoints);
    show(wrongDaubPenalityText, wrongDaubPenalty);
    show(wrongBingopenalityText, wrongBingoPenalty);

    blackoutBonus = breakdown.blackoutBonus;
    if (controller) {
        controller->blackoutBonus = blackoutBonus;
        // Cleared only now, as the breakdown above had to read it first.
        controller->isBlackout = false;
    }
    show(blackoutBonusText, blackoutBonus);

    totalScore = breakdown.total;
    show(totalScoreTxt, totalScore);

    // The date check must come before saving. With yesterday's best at 900 and 400 scored today,
    // it resets today's best to 0 and 400 is stored. The other way round, 400 would lose to 900
    // and the reset would then leave 0.
    CheckDateReset();
    SaveScore(totalScore);

    if (auto* audio = audioManager.get()) {
        if (auto* music = audio->bgmAudioSource.get())
            music->stop();
        audio->PlaySound(audio->gameOverSound);
    }
    invoke("EnableSubmitBtn", 1.0, [this] { EnableSubmitBtn(); });
    invoke("EnableConfetti", 1.5, [this] { EnableConfetti(); });

    // Read after saving, so a new best already shows here.
    show(todaysBestScoreText, GetTodayBestScore());
    show(allTimeBestScoreText, GetAllTimeBestScore());

    // Still set from the last showing if the panel was shown before; clearing it lets this showing
    // ask once more.
    interstitialAsked_ = false;
    invoke("ShowInterstitial", scoreFirstSeconds, [this] { ShowInterstitialOnce(); });
    GameServices::LogEvent("Bingo_Game_Finished_" +
                           std::to_string(engine::SettingsStore::instance().getInt(SettingKeys::GameCount)));
}

// Reached from the delayed call and from both buttons that leave the panel: whichever comes first
// asks, and the others return. The flag is set even when there is no advert hook to call.
void GameOverPanel::ShowInterstitialOnce() {
    if (interstitialAsked_)
        return;
    interstitialAsked_ = true;
    if (GameServices::showInterstitialAd)
        GameServices::showInterstitialAd();
}

void GameOverPanel::SubmitScoreBtnClicked() {
    HapticPulse();
    ShowInterstitialOnce();
    engine().loadScene(menuScene);
}

void GameOverPanel::ReloadScene() {
    ShowInterstitialOnce();
    engine().loadScene(gameScene);
}

void GameOverPanel::DailyRewardButtonClicked() {
    // Does nothing while no daily rewards are there to open their list.
    if (GameServices::openDailyRewardsPopup)
        GameServices::openDailyRewardsPopup();
}

void GameOverPanel::SaveScore(int newScore) {
    auto& store = engine::SettingsStore::instance();
    // Both comparisons are strict, so an equal score writes nothing, and right after a reset to 0
    // a score of 0 or less is not stored as today's best.
    if (newScore > GetTodayBestScore())
        store.setInt(SettingKeys::TodayBestScore, newScore);
    if (newScore > GetAllTimeBestScore())
        store.setInt(SettingKeys::AllTimeBestScore, newScore);
    store.flush();
}

int GameOverPanel::GetTodayBestScore() const {
    return engine::SettingsStore::instance().getInt(SettingKeys::TodayBestScore);
}

int GameOverPanel::GetAllTimeBestScore() const {
    return engine::SettingsStore::instance().getInt(SettingKeys::AllTimeBestScore);
}

void GameOverPanel::CheckDateReset() {
    auto& store = engine::SettingsStore::instance();
    std::string today = engine::Clock::today();
    // Dates are only compared for equality, so a stored date later than today resets as well. The
    // all-time best is not touched.
    if (today == store.getString(SettingKeys::LastSavedDate))
        return;
    store.setInt(SettingKeys::TodayBestScore, 0);
    store.setString(SettingKeys::LastSavedDate, today);
    store.flush();
}

void GameOverPanel::EnableSubmitBtn() {
    if (auto* button = submitBtn.get())
        button->setActive(true);
}

void GameOverPanel::EnableConfetti() {
    // Decoration only: left out under reduced motion, and a game that scored nothing has nothing
    // to celebrate.
    if (tween::reducedMotion() || totalScore <= 0)
        return;
    for (const auto& confetti : confettiParticles)
        if (auto* effect = confetti.get())
            effect->setActive(true);
}

nlohmann::json GameOverPanel::inspect() const {
    // The breakdown is that of the last showing, while both best scores are read from the store at
    // the time of the call.
    return {{"totalScore", totalScore},
            {"daubPoints", daubPoints},
            {"bingoScore", bingoPoints},
            {"wrongDaubPenalty", wrongDaubPenalty},
            {"wrongBingoPenalty", wrongBingoPenalty},
            {"blackoutBonus", blackoutBonus},
            {"todayBestScore", GetTodayBestScore()},
            {"allTimeBestScore", GetAllTimeBestScore()}};
}
