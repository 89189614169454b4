/*
 * Checks what the game-over panel works out and sets off when it is shown: score breakdown, best
 * scores, sounds, timed reveals, adverts and events. The fixture builds a bare scene by hand;
 * finishGame writes a result into the game controller and switches the panel object off and on,
 * and that activation makes the panel read the result. Texts and stored values can be checked
 * straight afterwards, while delayed effects need frames from runFor. Settings store, services,
 * log, audio history and date are shared by the whole process, so the fixture resets them before
 * it builds the scene.
 */
#include "core/GameController.h"
#include "core/GameServices.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/ui/Text.h"
#include "screens/AudioManager.h"
#include "screens/GameOverPanel.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

using engine::Object;
using engine::SettingsStore;
using engine::Text;
using engine::WeakRef;

namespace {

constexpr double frame = 1.0 / 60;
// The panel compares the stored date with the current one, so the tests pin the current date;
// otherwise a run across midnight could change the result.
constexpr const char* today = "2027-03-01";

// The same name goes into both text fields, so a clip can be recognised by it in the play history.
engine::AudioClipRef fakeClip(const char* name, double seconds) {
    return std::make_shared<engine::AudioClip>(engine::AudioClip{name, name, seconds});
}

// A game controller with nothing authored and a game-over panel with its texts, its body, a
// continue button, two confetti objects and the scene's audio, on a pinned date and an empty store.
class GameOverPanelTest : public ::testing::Test {
protected:
    // Clears the shared state first, so that nothing the new components read or log is left over
    // from an earlier test.
    GameOverPanelTest() {
        SettingsStore::instance().close();
        GameServices::Reset();
        engine::Log::clearRecent();
        engine::AudioSystem::clearHistory();
        engine::Clock::setDateOverride(today);

        Object& root = engine.sceneRoot();
        game = &root.createChild("Game").addComponent<GameController>();

        Object& audioObject = root.createChild("Audio");
        audio = &audioObject.addComponent<AudioManager>();
        audio->audioSource =
            engine::ref(&audioObject.createChild("Effects").addComponent<engine::AudioSource>());
        audio->bgmAudioSource =
            engine::ref(&audioObject.createChild("Music").addComponent<engine::AudioSource>());
        audio->bgMusic = fakeClip("bgMusic", 60);
        audio->gameOverSound = fakeClip("gameOver", 1);

        panelObject = &root.createChild("GameOverPanel");
        panel = &panelObject->addComponent<GameOverPanel>();
        // Creates a child with a Text and returns a reference to it. The object belongs to the
        // scene; the panel only refers to it.
        auto text = [this](const char* name) {
            return engine::ref(&panelObject->createChild(name).addComponent<Text>());
        };
        panel->totalScoreTxt = text("Total");
        panel->daubScoreTxt = text("Daub");
        panel->bingoScoreTxt = text("Bingo");
        panel->wrongDaubPenalityText = text("WrongDaub");
        panel->wrongBingopenalityText = text("WrongBingo");
        panel->blackoutBonusText = text("Blackout");
        panel->todaysBestScoreText = text("Today");
        panel->allTimeBestScoreText = text("AllTime");
        panel->panelParent = panelObject->createChild("Body").handle();
        panel->audioManager = engine::ref(audio);
        Object& submit = panelObject->createChild("Continue");
        // Starts hidden, as do the confetti objects below, so that a later check for visibility
        // shows that the panel itself revealed them.
        submit.setActive(false);
        panel->submitBtn = submit.handle();
        for (const char* name : {"Confetti1", "Confetti2"}) {
            Object& confetti = panelObject->createChild(name);
            confetti.setActive(false);
            panel->confettiParticles.push_back(confetti.handle());
        }
        // The panel is switched off once all its parts are connected, because the activation in
        // finishGame has to be what makes it show a result.
        panelObject->setActive(false);
    }

    // The date override and the services outlive the fixture, so they are put back here for
    // whatever test runs next. The engine, being a member, is still alive while this body runs.
    ~GameOverPanelTest() override {
        engine::Clock::setDateOverride(std::nullopt);
        SettingsStore::instance().close();
        GameServices::Reset();
    }

    // The result has to be in the controller before the panel is activated, since the panel reads
    // it at that moment. Switching off first makes each call a new showing, even if the panel is
    // still open from the last one.
    void finishGame(int score, int bingoScore, int wrongDaubs, int wrongBingos, bool blackout) {
        game->score = score;
        game->bingoScore = bingoScore;
        game->wrongDaubCount = wrongDaubs;
        game->wrongBingoCount = wrongBingos;
        game->isBlackout = blackout;
        panelObject->setActive(false);
        panelObject->setActive(true);
    }

    // Runs whole frames until the time is covered. The small allowance keeps summed rounding
    // errors from adding a frame: 0.5 s is 30 frames, not 31.
    void runFor(double seconds) {
        for (double run = 0; run < seconds - 1e-9; run += frame)
            engine.runFrame(frame);
    }

    // A reference whose text is gone gives a visible marker, so the comparison fails instead of
    // the test crashing.
    static std::string shown(const WeakRef<Text>& text) { return text ? text->text : "<none>"; }
    static int stored(const char* key) { return SettingsStore::instance().getInt(key); }

    engine::Engine engine;
    // These pointers refer to components and objects owned by the engine's scene and are valid
    // only as long as `engine` is.
    GameController* game = nullptr;
    AudioManager* audio = nullptr;
    Object* panelObject = nullptr;
    GameOverPanel* panel = nullptr;
};

TEST_F(GameOverPanelTest, BreakdownSplitsTheScoreAndAddsTheBlackoutBonus) {
    struct Case {
        const char* name;
        int score, bingoScore, wrongDaubs, wrongBingos;
        bool blackout;
        int daubPoints, wrongDaubPenalty, wrongBingoPenalty, bonus, total;
    };
    // The score already has the penalties taken off, so the daub points are worked back: score -
    // bingo points + 50 for each wrong daub + 100 for each wrong bingo. First case: 900 - 600 +
    // 150 + 100 = 550. Third: 2300 - 1000 + 100 + 100 = 1500. The total is the score plus 2000 for
    // a blackout, so 2300 becomes 4300.
    const Case cases[] = {
        {"penalties, no blackout", 900, 600, 3, 1, false, 550, 150, 100, 0, 900},
        {"blackout", 1500, 0, 0, 0, true, 1500, 0, 0, 2000, 3500},
        {"blackout with penalties", 2300, 1000, 2, 1, true, 1500, 100, 100, 2000, 4300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        finishGame(c.score, c.bingoScore, c.wrongDaubs, c.wrongBingos, c.blackout);
        EXPECT_EQ(shown(panel->daubScoreTxt), std::to_string(c.daubPoints));
        EXPECT_EQ(shown(panel->bingoScoreTxt), std::to_string(c.bingoScore));
        EXPECT_EQ(shown(panel->wrongDaubPenalityText), std::to_string(c.wrongDaubPenalty));
        EXPECT_EQ(shown(panel->wrongBingopenalityText), std::to_string(c.wrongBingoPenalty));
        EXPECT_EQ(shown(panel->blackoutBonusText), std::to_string(c.bonus));
        EXPECT_EQ(shown(panel->totalScoreTxt), std::to_string(c.total));
        EXPECT_EQ(panel->totalScore, c.total);
        EXPECT_EQ(game->blackoutBonus, c.bonus);
        // Showing the panel uses the flag up, so the bonus can be granted only once for each
        // blackout.
        EXPECT_FALSE(game->isBlackout);

        // The inspection data must agree with the texts, so a tool reading the state sees the same
        // numbers as the player.
        const nlohmann::json state = panel->inspect();
        EXPECT_EQ(state["totalScore"], c.total);
        EXPECT_EQ(state["daubPoints"], c.daubPoints);
        EXPECT_EQ(state["wrongDaubPenalty"], c.wrongDaubPenalty);
        EXPECT_EQ(state["wrongBingoPenalty"], c.wrongBingoPenalty);
        EXPECT_EQ(state["blackoutBonus"], c.bonus);
    }
}

TEST_F(GameOverPanelTest, ASecondShowingWithoutABlackoutHasNoBonus) {
    finishGame(1500, 0, 0, 0, true);
    ASSERT_EQ(panel->totalScore, 3500);
    // Reopened by hand and not through finishGame, which would set the blackout flag again. The
    // score in the controller is still 1500, so the bonus was added to the panel's total alone and
    // the second showing comes without it.
    panelObject->setActive(false);
    panelObject->setActive(true);
    EXPECT_EQ(panel->totalScore, 1500);
    EXPECT_EQ(shown(panel->blackoutBonusText), "0");
}

TEST_F(GameOverPanelTest, FirstGameEverStoresTheDateAndThePositiveTotalAsBothBests) {
    // The store is empty here, so the absent date counts as a new day and any positive total beats
    // both bests.
    finishGame(700, 0, 0, 0, false);
    EXPECT_EQ(SettingsStore::instance().getString("LastSavedDate"), today);
    EXPECT_EQ(stored("TodayBestScore"), 700);
    EXPECT_EQ(stored("AllTimeBestScore"), 700);
    EXPECT_EQ(shown(panel->todaysBestScoreText), "700");
    EXPECT_EQ(shown(panel->allTimeBestScoreText), "700");
}

TEST_F(GameOverPanelTest, FirstGameEverWithNothingScoredStoresNoBest) {
    finishGame(0, 0, 0, 0, false);
    EXPECT_EQ(SettingsStore::instance().getString("LastSavedDate"), today);
    EXPECT_EQ(stored("TodayBestScore"), 0); // reset for the new date
    // Asks for the key itself, because a best of 0 and no entry at all are different results: a
    // total of 0 beats nothing and is not saved, while today's entry exists only through the
    // reset.
    EXPECT_FALSE(SettingsStore::instance().hasKey("AllTimeBestScore"));
    EXPECT_EQ(shown(panel->todaysBestScoreText), "0");
    EXPECT_EQ(shown(panel->allTimeBestScoreText), "0");
}

TEST_F(GameOverPanelTest, FirstGameOfANewDateResetsTodaysBestBeforeSaving) {
    auto& store = SettingsStore::instance();
    // Any other date string is a new day, an earlier one included.
    for (const char* lastDate : {"2027-02-28", "2027-03-02"}) {
        SCOPED_TRACE(lastDate);
        store.setString("LastSavedDate", lastDate);
        store.setInt("TodayBestScore", 1200);
        store.setInt("AllTimeBestScore", 1500);
        // Without the reset, 900 would lose against the 1200 of the other day and today's best
        // would stay wrong. The all-time best is not reset, so 1500 stands.
        finishGame(900, 0, 0, 0, false);
        EXPECT_EQ(store.getString("LastSavedDate"), today);
        EXPECT_EQ(stored("TodayBestScore"), 900);
        EXPECT_EQ(stored("AllTimeBestScore"), 1500);
        EXPECT_EQ(shown(panel->todaysBestScoreText), "900");
        EXPECT_EQ(shown(panel->allTimeBestScoreText), "1500");
    }
}

TEST_F(GameOverPanelTest, OnTheSameDateOnlyAHigherTotalReplacesABest) {
    struct Case {
        int todayBest, allTimeBest, total, todayAfter, allTimeAfter;
    };
    const Case cases[] = {
        {1000, 2000, 900, 1000, 2000}, // lower than both
        {900, 900, 900, 900, 900},     // equal to both
        {500, 2000, 900, 900, 2000},   // beats today's only
        {500, 800, 900, 900, 900},     // beats both
    };
    auto& store = SettingsStore::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The stored date equals the pinned one, so no reset takes place. All three values are
        // written anew for each case, since the case before may have raised the bests.
        store.setString("LastSavedDate", today);
        store.setInt("TodayBestScore", c.todayBest);
        store.setInt("AllTimeBestScore", c.allTimeBest);
        // With no blackout the total equals the score, so the table's total can be passed in
        // directly.
        finishGame(c.total, 0, 0, 0, false);
        EXPECT_EQ(stored("TodayBestScore"), c.todayAfter);
        EXPECT_EQ(stored("AllTimeBestScore"), c.allTimeAfter);
        EXPECT_EQ(shown(panel->todaysBestScoreText), std::to_string(c.todayAfter));
        EXPECT_EQ(shown(panel->allTimeBestScoreText), std::to_string(c.allTimeAfter));
    }
}

// The bests are flushed: a copy of the database file alone, without its write-ahead log, holds them.
TEST_F(GameOverPanelTest, BestScoresReachTheDatabaseFileItself) {
    testsupport::ScratchFolder folder;
    // The fixture works without a file; only this test opens one, before the game ends, so that
    // the bests are written to it.
    ASSERT_TRUE(SettingsStore::instance().open(folder / "settings.db"));
    finishGame(900, 0, 0, 0, false);
    // The flush is queued with the writes: once the queue ran them, the main file holds them.
    SettingsStore::instance().waitForWrites();
    std::filesystem::copy_file(folder / "settings.db", folder / "copy.db");
    // A second store, independent of the shared one, so the values read below must come from the
    // copied file and not from memory.
    SettingsStore copy;
    ASSERT_TRUE(copy.open(folder / "copy.db"));
    EXPECT_EQ(copy.getInt("TodayBestScore"), 900);
    EXPECT_EQ(copy.getInt("AllTimeBestScore"), 900);
    EXPECT_EQ(copy.getString("LastSavedDate"), today);
    // The shared store outlives this test, so it is closed by hand before `folder` goes out of
    // scope. `copy` is declared after the folder and so is destroyed before it.
    SettingsStore::instance().close();
}

TEST_F(GameOverPanelTest, RevealsTheContinueButtonAfterOneSecondAndTheConfettiAfterOneAndAHalf) {
    finishGame(300, 0, 0, 0, false);
    auto confettiShown = [this] {
        return std::all_of(panel->confettiParticles.begin(), panel->confettiParticles.end(),
                           [](const WeakRef<Object>& confetti) { return confetti->activeSelf(); });
    };
    // The checks fall at 0.95, 1.05 and 1.55 s after the showing: just before and after the
    // button's second, then just after the confetti's second and a half.
    runFor(0.95);
    EXPECT_FALSE(panel->submitBtn->activeSelf());
    runFor(0.1);
    EXPECT_TRUE(panel->submitBtn->activeSelf());
    EXPECT_FALSE(confettiShown());
    runFor(0.5);
    EXPECT_TRUE(confettiShown());
}

TEST_F(GameOverPanelTest, AGameThatScoredNothingGetsNoConfetti) {
    finishGame(0, 0, 0, 0, false);
    // Past both reveal times, so the confetti is not just late: the button has come and the
    // confetti stays away because the total is 0.
    runFor(2);
    EXPECT_TRUE(panel->submitBtn->activeSelf());
    EXPECT_TRUE(std::none_of(panel->confettiParticles.begin(), panel->confettiParticles.end(),
                             [](const WeakRef<Object>& confetti) { return confetti->activeSelf(); }));
}

TEST_F(GameOverPanelTest, StopsTheMusicAndPlaysTheGameOverSoundOnlyWithSoundOn) {
    for (int sound : {1, 0}) {
        SCOPED_TRACE(sound);
        // The history would otherwise still hold the sound from the first round and make the
        // silent round look as if it had played.
        engine::AudioSystem::clearHistory();
        SettingsStore::instance().setInt("Music", 1);
        SettingsStore::instance().setInt("Sound", sound);
        audio->PlayBgMusic();
        // Makes sure the music really runs; otherwise finding it stopped afterwards would say
        // nothing about the panel.
        ASSERT_TRUE(audio->bgmAudioSource->isPlaying());
        finishGame(300, 0, 0, 0, false);
        EXPECT_FALSE(audio->bgmAudioSource->isPlaying());
        const auto history = engine::AudioSystem::history();
        const bool played = std::any_of(history.begin(), history.end(), [](const engine::PlayRecord& record) {
            return record.clip == "gameOver";
        });
        EXPECT_EQ(played, sound == 1);
    }
}

TEST_F(GameOverPanelTest, CountsTheGameShowsTheInterstitialAndLogsTheFinishedGame) {
    // The event name takes its number from the stored count, which the panel leaves as it is: the
    // second showing below logs 7 again.
    SettingsStore::instance().setInt("GameCount", 7);
    // Absent services: the panel runs all the same and the event goes to the debug log.
    finishGame(300, 0, 0, 0, false);
    EXPECT_TRUE(engine::Log::contains(engine::Log::Level::Info, "Analytics event: Bingo_Game_Finished_7"));
    EXPECT_EQ(panel->totalScore, 300);

    int gamesPlayed = 0;
    int interstitials = 0;
    std::vector<std::string> events;
    GameServices::dailyRewardsGamePlayed = [&] { ++gamesPlayed; };
    GameServices::showInterstitialAd = [&] { ++interstitials; };
    // Stores a copy of the name, since a string_view may point to text that is gone once the call
    // returns.
    GameServices::logEvent = [&](std::string_view name) { events.emplace_back(name); };
    finishGame(300, 0, 0, 0, false);
    EXPECT_EQ(gamesPlayed, 1);
    // The score shows first; the advert follows.
    EXPECT_EQ(interstitials, 0);
    runFor(GameOverPanel::scoreFirstSeconds + 0.1);
    EXPECT_EQ(interstitials, 1);
    // Only the second showing is listed, because the first took place before the hook was set and
    // went to the log. The advert adds no event of its own.
    EXPECT_EQ(events, std::vector<std::string>{"Bingo_Game_Finished_7"});
    // A player who leaves sooner (replay, continue) sees the advert on the way out, once.
    for (const bool replay : {true, false}) {
        SCOPED_TRACE(replay ? "replay" : "continue");
        // The counter starts again for each way out, and finishGame opens the panel anew, so the
        // wait for the advert starts afresh too.
        interstitials = 0;
        finishGame(300, 0, 0, 0, false);
        runFor(0.5);
        if (replay)
            panel->ReloadScene();
        else
            panel->SubmitScoreBtnClicked();
        EXPECT_EQ(interstitials, 1);
        // Runs past the moment when the delayed advert would have come. Leaving has already shown
        // it, so a second one here would mean that the pending one was not dropped.
        runFor(GameOverPanel::scoreFirstSeconds);
        EXPECT_EQ(interstitials, 1);
    }
}

TEST_F(GameOverPanelTest, DailyRewardsButtonOpensTheListOnlyWhenTheDailyRewardsExist) {
    // No hook is set yet, so the click must notice that and return without calling it.
    panel->DailyRewardButtonClicked(); // nothing to open: nothing happens
    int opened = 0;
    GameServices::openDailyRewardsPopup = [&] { ++opened; };
    panel->DailyRewardButtonClicked();
    EXPECT_EQ(opened, 1);
}

} // namespace
