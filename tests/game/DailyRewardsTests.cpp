// The daily-rewards ladder on its authored panel: steps completed over several dates, the date
// rules, the unlock strings and the list the player sees.
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/SettingKeys.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/BonusStorePage.h"
#include "progression/DailyRewardsManager.h"
#include "tests/support/AppScreen.h"
#include "tests/support/ProgressionScene.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

using engine::Log;
using engine::SettingsStore;
using testsupport::ProgressionScene;

namespace {

SettingsStore& store() {
    return SettingsStore::instance();
}

// A finished game, reported the way the game-over panel reports it.
void gameOver(int games = 1) {
    ASSERT_TRUE(GameServices::dailyRewardsGamePlayed) << "the daily rewards did not connect to the game over";
    for (int i = 0; i < games; ++i)
        GameServices::dailyRewardsGamePlayed();
}

bool logged(std::string_view fragment) {
    return Log::contains(Log::Level::Info, fragment);
}

// The transactions committed in a SQLite write-ahead log since it last started over: its frames
// that close a transaction, up to the first frame left from an earlier round (other salts).
int commitsInLog(const std::filesystem::path& log) {
    std::ifstream in(log, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto word = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
               (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
    };
    if (bytes.size() < 32)
        return 0;
    const std::size_t pageSize = word(8);
    int commits = 0;
    for (std::size_t frame = 32; frame + 24 + pageSize <= bytes.size(); frame += 24 + pageSize) {
        if (word(frame + 8) != word(16) || word(frame + 12) != word(20))
            break;
        commits += word(frame + 4) != 0 ? 1 : 0;
    }
    return commits;
}

} // namespace

TEST(DailyRewards, FreshInstallStartsDayOneWithEveryItemLocked) {
    ProgressionScene scene;
    scene.open("2027-03-01");

    EXPECT_EQ(store().getString("LastPlayedDate"), "2027-03-01");
    EXPECT_TRUE(store().hasKey("GamesPlayedToday"));
    EXPECT_EQ(store().getInt("GamesPlayedToday", -1), 0);
    EXPECT_EQ(store().getInt("CurrentDay", -1), 0);
    EXPECT_EQ(scene.rowText(0, "DayText"), "Day 1");
    EXPECT_EQ(scene.rowText(0, "GamesRequiredText"), "Play 2 Games to Unlock");
    EXPECT_EQ(scene.rowFill(0), 0);
    EXPECT_EQ(scene.rowIconAlphas(0), std::vector<float>{0.5f});
    EXPECT_EQ(scene.rowText(6, "DayText"), "Day 7");
    EXPECT_EQ(scene.rowIconAlphas(6), (std::vector<float>{0.5f, 0.5f, 0.5f}));

    // The scene's start brings the unlock strings to the lengths of the authored item lists.
    EXPECT_EQ(store().getString("Backgrounds"), "0000");
    EXPECT_EQ(store().getString("CardFaces"), "0000");
    EXPECT_EQ(store().getString("CardBacks"), "000");
    EXPECT_TRUE(logged("Backgrounds initialized with: 0000"));
    EXPECT_TRUE(logged("Final CardBacks value: 000"));

    EXPECT_FALSE(scene.shown("dailyRewardsPanel"));
    ASSERT_TRUE(GameServices::openDailyRewardsPopup);
    GameServices::openDailyRewardsPopup();
    scene.runFrames(30);
    EXPECT_TRUE(scene.shown("dailyRewardsPanel"));
    scene.tap("dailyRewardsPanel/Body/CloseButton");
    EXPECT_FALSE(scene.shown("dailyRewardsPanel"));
}

TEST(DailyRewards, StepsCompletedOverSeveralDatesRevealTheirBackgroundInTheStore) {
    ProgressionScene scene;

    // Day one: the first game is counted, the second completes step 0.
    scene.open("2027-03-01");
    gameOver();
    EXPECT_EQ(store().getInt("GamesPlayedToday"), 1);
    EXPECT_EQ(store().getString("Backgrounds"), "0000");
    gameOver();
    EXPECT_EQ(store().getString("Backgrounds"), "1000");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);
    EXPECT_EQ(store().getString("LastCompletedDate"), "2027-03-01");
    EXPECT_EQ(scene.rowText(0, "GamesRequiredText"), "Done for today");
    EXPECT_EQ(scene.rowFill(0), 1);
    EXPECT_EQ(scene.rowIconAlphas(0), std::vector<float>{1.0f});
    EXPECT_TRUE(logged("Rewards for Day 1 unlocked."));
    EXPECT_TRUE(logged("Analytics event: UnlockedBackgrounds_Day1"));

    // More games the same day, in this visit and the next, unlock nothing more.
    gameOver();
    EXPECT_TRUE(logged("Day 1 rewards are already unlocked. No need to check again."));
    scene.open("2027-03-01");
    EXPECT_EQ(scene.rewards().gamesPlayedToday, 3);
    EXPECT_TRUE(logged("Today's games completed. Come back tomorrow."));
    gameOver(3);
    EXPECT_EQ(store().getString("CardFaces"), "0000");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);

    // Two dates without play lose nothing: step 1 is today's, from a counter of 0.
    scene.open("2027-03-04");
    nlohmann::json state = scene.rewards().inspect();
    EXPECT_EQ(state["currentDay"], 1);
    EXPECT_EQ(state["gamesPlayedToday"], 0);
    EXPECT_EQ(state["DailyRewards"][0]["IsUnlocked"], true);
    EXPECT_EQ(state["DailyRewards"][1]["IsUnlocked"], false);
    EXPECT_EQ(scene.rowText(0, "GamesRequiredText"), "Completed");
    EXPECT_EQ(scene.rowText(1, "GamesRequiredText"), "Play 3 Games to Unlock");
    EXPECT_EQ(scene.rowFill(1), 0);
    gameOver();
    // The list shows the progress as it was when the screen opened.
    EXPECT_EQ(scene.rowFill(1), 0);
    scene.open("2027-03-04");
    EXPECT_FLOAT_EQ(scene.rowFill(1), 1.0f / 3);
    gameOver(2);
    EXPECT_EQ(store().getString("CardFaces"), "1000");
    EXPECT_EQ(store().getInt("DaysCompleted"), 2);
    EXPECT_EQ(store().getString("LastCompletedDate"), "2027-03-04");

    // The store lists day one's background right after its first entry, unlocked and selectable.
    scene.at("BonusStorePage").setActive(true);
    engine::Object& reward = scene.entry(10);
    EXPECT_TRUE(reward.activeSelf());
    EXPECT_EQ(reward.siblingIndex(), 1);
    EXPECT_FALSE(reward.findChild("LockObj")->activeSelf());
    scene.runFrames(1);
    scene.tap("BonusStorePage/Body/Viewport/Content/Background_10/Button");
    EXPECT_EQ(store().getInt("currentSelectedGameBg"), 10);
    EXPECT_TRUE(reward.findChild("SelectedImg")->activeSelf());
    EXPECT_FALSE(scene.entry(0).findChild("SelectedImg")->activeSelf());
}

// A game that ends after midnight counts towards the date the screen was opened on, its completion
// belongs to the new date, and that date completes no second step.
TEST(DailyRewards, GameEndingAfterMidnightCountsToTheDateOfTheVisit) {
    ProgressionScene scene;
    scene.open("2027-03-01");
    gameOver();
    ProgressionScene::setDate("2027-03-02");
    gameOver();
    EXPECT_EQ(store().getString("Backgrounds"), "1000");
    EXPECT_EQ(store().getString("LastPlayedDate"), "2027-03-01");
    EXPECT_EQ(store().getInt("GamesPlayedToday"), 2);
    EXPECT_EQ(store().getString("LastCompletedDate"), "2027-03-02");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);

    scene.open("2027-03-02");
    EXPECT_EQ(scene.rewards().gamesPlayedToday, 0);
    EXPECT_EQ(scene.rewards().currentDay, 0);
    EXPECT_EQ(scene.rowFill(1), 0);
    gameOver(3);
    EXPECT_EQ(store().getString("CardFaces"), "0000");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);

    scene.open("2027-03-03");
    EXPECT_EQ(scene.rewards().currentDay, 1);
    gameOver(3);
    EXPECT_EQ(store().getString("CardFaces"), "1000");
    EXPECT_EQ(store().getInt("DaysCompleted"), 2);
}

// Progress as a completion cut short between its two writes would leave it: the date is stored as
// completed, the count is not. Completing the step again on that date must not count the date a
// second time; the next date counts.
TEST(DailyRewards, ADateCountsOnceWhateverTheStoredProgress) {
    ProgressionScene scene;
    store().setString("LastPlayedDate", "2027-03-01");
    store().setInt("GamesPlayedToday", 2);
    store().setInt("CurrentDay", 0);
    store().setString("LastCompletedDate", "2027-03-01");
    store().setInt("DaysCompleted", 0);
    scene.open("2027-03-01");
    ASSERT_EQ(scene.rewards().currentDay, 0);
    gameOver(2);
    EXPECT_EQ(store().getString("Backgrounds"), "1000");
    EXPECT_EQ(store().getString("LastCompletedDate"), "2027-03-01");
    EXPECT_EQ(store().getInt("DaysCompleted"), 0);

    scene.open("2027-03-02");
    gameOver(2);
    EXPECT_EQ(store().getString("LastCompletedDate"), "2027-03-02");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);
}

// Completing a step writes its date and the days completed in one transaction, so that no kill
// leaves one without the other: after the unlock's flush (a checkpoint, which starts the log over
// at the next write) the log holds one commit.
TEST(DailyRewards, ACompletedStepsDateAndCountCommitTogether) {
    testsupport::ScratchFolder folder;
    ProgressionScene scene;
    ASSERT_TRUE(store().open(folder / "settings.sqlite3"));
    scene.open("2027-03-01");
    gameOver(1);
    gameOver(1); // day 1's second game: the step is complete
    EXPECT_EQ(store().getString("LastCompletedDate"), "2027-03-01");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);
    store().waitForWrites();
    EXPECT_EQ(commitsInLog(folder / "settings.sqlite3-wal"), 1);
    store().close();
}

TEST(DailyRewards, UnlockStringsAreCreatedAndExtendedButNeverShortened) {
    struct Case {
        const char* key;
        std::optional<std::string> stored;
        std::string expected;
        std::string logLine;
    };
    const std::vector<Case> cases{
        {"Backgrounds", std::nullopt, "0000", "Backgrounds initialized with: 0000"},
        {"Backgrounds", "10", "1000", "Backgrounds extended with 2 zeros: 1000"},
        {"CardFaces", "0100", "0100", "Final CardFaces value: 0100"},
        {"CardBacks", "10101", "10101", "Final CardBacks value: 10101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " stored as " + c.stored.value_or("<absent>"));
        ProgressionScene scene;
        if (c.stored)
            store().setString(c.key, *c.stored);
        scene.open("2027-03-01");
        EXPECT_EQ(store().getString(c.key), c.expected);
        EXPECT_TRUE(logged(c.logLine));
    }
}

TEST(DailyRewards, PastTheLastStepGamesAreOnlyCounted) {
    ProgressionScene scene;
    store().setInt("DaysCompleted", 7);
    scene.open("2027-03-01");
    EXPECT_EQ(scene.rewards().currentDay, 7);
    Log::clearRecent();
    gameOver(2);
    EXPECT_EQ(store().getInt("GamesPlayedToday"), 2);
    EXPECT_EQ(store().getInt("DaysCompleted"), 7);
    EXPECT_FALSE(logged("Currentday"));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(scene.rowText(i, "GamesRequiredText"), "Completed") << "row " << i;
}

TEST(DailyRewards, GameOverPanelCountsTheGameAndOpensTheListOverItself) {
    ProgressionScene scene(ProgressionScene::Host::Game);
    scene.open("2027-03-01");
    // Past the loading page and the 3-2-1-GO countdown, which cover the pause button.
    scene.runFrames(300);
    scene.tap("TopBar/PauseButton");
    scene.runFrames(30);
    scene.tap("pausePanel/pausePage/EndNowBtn");
    scene.runFrames(30);
    scene.tap("pausePanel/endNowPage/EndNow_EndBtn");
    ASSERT_TRUE(scene.shown("gameOverPanel"));
    EXPECT_EQ(store().getInt("GamesPlayedToday"), 1);

    scene.runFrames(60);
    scene.tap("gameOverPanel/panelParent/DailyRewardBtn");
    EXPECT_TRUE(scene.shown("dailyRewardsPanel"));
    scene.runFrames(30);
    scene.tap("dailyRewardsPanel/Body/CloseButton");
    EXPECT_FALSE(scene.shown("dailyRewardsPanel"));
    EXPECT_TRUE(scene.shown("gameOverPanel"));
}

namespace {

// A hand-built ladder for the cases the authored one does not hold: one background item, a
// step whose reward lies past the end of its string, and a list that already holds more rows
// than there are steps.
struct SmallLadder {
    engine::Engine engine;
    DailyRewardsManager* manager = nullptr;
    engine::Object* content = nullptr;

    SmallLadder() {
        SettingsStore::instance().close();
        GameServices::Reset();
        ProgressionScene::setDate("2027-03-01");
        engine::Object& root = engine.sceneRoot();
        engine::Prefab rowTemplate{
            "Row", [](engine::Object& row) {
                row.createChild("DayText").addComponent<engine::Text>();
                row.createChild("GamesRequiredText").addComponent<engine::Text>();
                row.createChild("ProgressBar").createChild("FillImage").addComponent<engine::Image>();
                row.createChild("RewardsContainer");
            }};
        content = &root.createChild("Content");
        for (int i = 0; i < 3; ++i)
            content->instantiate(rowTemplate);
        engine::Object& managerObject = root.createChild("Manager");
        managerObject.setActive(false);
        manager = &managerObject.addComponent<DailyRewardsManager>();
        manager->BackgroundImages = {nullptr};
        manager->DailyRewards = {{1, 1, {{RewardType::Backgrounds, 3, nullptr}}, false},
                                 {2, 2, {{RewardType::Backgrounds, 0, nullptr}}, false}};
        manager->dayRewardTemplate = rowTemplate;
        manager->rewardTemplate = {"Icon", [](engine::Object& icon) {
                                       icon.addComponent<engine::CanvasGroup>();
                                       icon.createChild("RewardImage").addComponent<engine::Image>();
                                   }};
        manager->scrollViewContent = content->handle();
        managerObject.setActive(true);
        engine.runFrame(ProgressionScene::frame);
    }

    ~SmallLadder() {
        engine::Clock::setDateOverride(std::nullopt);
        SettingsStore::instance().close();
        GameServices::Reset();
    }
};

} // namespace

TEST(DailyRewards, RewardPastTheEndOfItsStringUnlocksNothingButCompletesTheStep) {
    SmallLadder ladder;
    EXPECT_EQ(store().getString("Backgrounds"), "0");
    ladder.manager->GamePlayed();
    EXPECT_EQ(store().getString("Backgrounds"), "0");
    EXPECT_EQ(store().getInt("DaysCompleted"), 1);
    EXPECT_TRUE(ladder.manager->DailyRewards[0].IsUnlocked);
}

TEST(DailyRewards, ListReusesItsRowsAndHidesTheRowsItHasNoStepFor) {
    SmallLadder ladder;
    ASSERT_EQ(ladder.content->childCount(), 3u);
    EXPECT_TRUE(ladder.content->child(0).activeSelf());
    EXPECT_TRUE(ladder.content->child(1).activeSelf());
    EXPECT_FALSE(ladder.content->child(2).activeSelf());
    EXPECT_EQ(ladder.content->child(1).find("DayText")->getComponent<engine::Text>()->text, "Day 2");

    // Showing the list again builds the icons afresh instead of adding to them.
    ladder.manager->object().setActive(false);
    ladder.manager->object().setActive(true);
    ladder.engine.runFrame(ProgressionScene::frame);
    EXPECT_EQ(ladder.content->childCount(), 3u);
    EXPECT_EQ(ladder.content->child(0).findChild("RewardsContainer")->childCount(), 1u);
}

// On the game screen a completed step's notice waits for the score and the advert; a player who
// leaves the game-over panel sooner finds it on the menu, once.
TEST(DailyRewards, ANoticeTheGameScreenWasLeftBeforeComesOnTheMenuOnce) {
    testsupport::AppScreen app;
    auto& settings = SettingsStore::instance();
    settings.setString(SettingKeys::LastPlayedDate, engine::Clock::today());
    settings.setInt(SettingKeys::GamesPlayedToday, 1); // the game that ends now completes day 1
    app.engine.loadScene(2);
    app.runFor(2);
    GameController::inst.get()->Gameover();
    app.runFor(1.2); // CONTINUE is there; the notice is not yet
    EXPECT_FALSE(app.at("unlockPopup").activeInHierarchy());
    app.tap("gameOverPanel/panelParent/submitBtn");
    app.runFor(0.5);
    ASSERT_EQ(app.engine.activeSceneIndex(), 1);
    ASSERT_TRUE(app.at("unlockPopup").activeInHierarchy());
    EXPECT_EQ(app.at("unlockPopup/Title").getComponent<engine::Text>()->text, "Day 1 complete!");
    EXPECT_EQ(settings.getInt(SettingKeys::UnlockNoticeOwed), 0);
    app.engine.loadScene(1);
    app.runFor(0.5);
    EXPECT_FALSE(app.at("unlockPopup").activeInHierarchy()) << "shown once";
}

// Each step shows its count of games; a step that unlocks shows a popup naming its rewards, which
// goes by itself or at a tap.
TEST(DailyRewards, StepsShowTheirGamesCountAndAnUnlockNamesItsRewards) {
    ProgressionScene scene;
    scene.open("2027-03-01");
    EXPECT_EQ(scene.rowText(0, "GamesCountText"), "0/2 games");
    EXPECT_EQ(scene.rowText(2, "GamesCountText"), "0/4 games");
    gameOver();
    EXPECT_FALSE(scene.shown("unlockPopup")) << "a game that unlocks nothing shows no popup";
    scene.open("2027-03-01");
    EXPECT_EQ(scene.rowText(0, "GamesCountText"), "1/2 games");
    gameOver();
    ASSERT_TRUE(scene.shown("unlockPopup"));
    auto text = [&](std::string_view path) { return scene.at(path).getComponent<engine::Text>()->text; };
    EXPECT_EQ(text("unlockPopup/Title"), "Day 1 complete!");
    EXPECT_EQ(text("unlockPopup/Message"), "Unlocked: Background 1");
    EXPECT_TRUE(scene.shown("unlockPopup/Icons/Icon_0"));
    EXPECT_FALSE(scene.shown("unlockPopup/Icons/Icon_1"));
    EXPECT_EQ(scene.rowText(0, "GamesCountText"), "2/2 games");
    scene.runFrames(static_cast<int>(DailyRewardsManager::unlockPopupSeconds * 60) + 2);
    EXPECT_FALSE(scene.shown("unlockPopup"));

    // Day 2 counts from tomorrow, and says so at once and on every opening of the list today.
    for (int opening = 0; opening < 2; ++opening) {
        EXPECT_EQ(scene.rowText(0, "GamesRequiredText"), "Done for today");
        EXPECT_EQ(scene.rowText(1, "GamesRequiredText"), "Opens tomorrow");
        EXPECT_EQ(scene.rowText(1, "GamesCountText"), "0/3 games");
        EXPECT_EQ(scene.rowText(2, "GamesRequiredText"), "Play 4 Games to Unlock");
        gameOver(2);
        scene.open("2027-03-01");
    }
    scene.open("2027-03-02");
    EXPECT_EQ(scene.rowText(0, "GamesRequiredText"), "Completed");
    EXPECT_EQ(scene.rowText(1, "GamesRequiredText"), "Play 3 Games to Unlock");

    // Day 3 unlocks two rewards, named in the ladder's order; a tap closes the popup.
    store().setInt("DaysCompleted", 2);
    scene.open("2027-03-03");
    gameOver(4);
    EXPECT_EQ(text("unlockPopup/Message"), "Unlocked: Card back 1, Background 2");
    EXPECT_TRUE(scene.shown("unlockPopup/Icons/Icon_1"));
    scene.runFrames(30);
    scene.tap("unlockPopup");
    EXPECT_FALSE(scene.shown("unlockPopup"));
}
