// The background store on its authored page: the entries' locks and selection, the reveal of
// the daily rewards' backgrounds, adverts, unlock-all, the time scale and a restart.
#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/Timer.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "progression/BonusStorePage.h"
#include "tests/support/ProgressionScene.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <csignal>
#include <fmt/format.h>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using engine::Log;
using engine::SettingsStore;
using testsupport::ProgressionScene;

namespace {

// The tests hand this same day to open(), so opening the scene twice within one test does not
// cross into another day.
constexpr const char* today = "2027-03-01";

SettingsStore& store() {
    return SettingsStore::instance();
}

// Entries are addressed by their fixed index in the object's name, not by their position in the
// list, which changes when reward backgrounds are revealed.
std::string entryPath(int index, std::string_view child) {
    return fmt::format("BonusStorePage/Body/Viewport/Content/Background_{}/{}", index, child);
}

// Reads the overlay's own flag from the scene. The stored unlock flag is checked separately,
// because the two have to agree.
bool lockShown(const ProgressionScene& scene, int index) {
    return scene.entry(index).findChild("LockObj")->activeSelf();
}

bool selectedShown(const ProgressionScene& scene, int index) {
    return scene.entry(index).findChild("SelectedImg")->activeSelf();
}

// Opens the store and runs a frame, so that its list is laid out for taps.
void openStore(ProgressionScene& scene) {
    scene.at("BonusStorePage").setActive(true);
    scene.runFrames(1);
}

} // namespace

TEST(BonusStore, FreshInstallShowsEntryZeroUnlockedAndSelectedAndStopsTime) {
    ProgressionScene scene;
    scene.open(today);
    openStore(scene);

    EXPECT_EQ(scene.engine.time().timeScale, 0);
    // The default of -1 tells a stored 0 from a missing key, so this shows that the selection was
    // really written.
    EXPECT_EQ(store().getInt("currentSelectedGameBg", -1), 0);
    EXPECT_EQ(store().getInt("BackgroundUnlocked_0"), 1);
    EXPECT_FALSE(lockShown(scene, 0));
    EXPECT_TRUE(selectedShown(scene, 0));
    // Entries 1 to 9 are listed but locked. Entries 10 to 13 belong to the daily rewards and are
    // not shown at all until one is earned.
    for (int i = 1; i < 10; ++i) {
        EXPECT_TRUE(lockShown(scene, i)) << "entry " << i;
        EXPECT_FALSE(selectedShown(scene, i)) << "entry " << i;
    }
    for (int i = 10; i < 14; ++i)
        EXPECT_FALSE(scene.entry(i).activeSelf()) << "reward entry " << i;
    EXPECT_TRUE(scene.shown("BonusStorePage/Body/UnlockAllButton"));
    // The logged count is zero although entry 0 is unlocked, so that entry is not part of it.
    EXPECT_TRUE(Log::contains(Log::Level::Info, "Number of unlocked backgroundss: 0"));

    // From the menu the close button only hides the page and lets time run again.
    scene.tap("BonusStorePage/Body/CloseButton");
    EXPECT_FALSE(scene.shown("BonusStorePage"));
    EXPECT_EQ(scene.engine.time().timeScale, 1);
}

TEST(BonusStore, RewardBackgroundsAreRevealedByCountHighestIndexFirst) {
    struct Case {
        const char* backgrounds;
        std::vector<int> firstEntries; // the list's first entries, in order
        std::vector<int> revealed;
    };
    const std::vector<Case> cases{
        {"0000", {0, 1, 2}, {}},
        {"1000", {0, 10, 1}, {10}},
        // Only the number of '1' characters counts, not which items they stand for.
        {"0101", {0, 11, 10, 1}, {10, 11}},
        {"1111", {0, 13, 12, 11, 10, 1}, {10, 11, 12, 13}},
        // More unlocked than the store has entries for: every entry there is, and a warning.
        {"111111", {0, 13, 12, 11, 10, 1}, {10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Backgrounds ") + c.backgrounds);
        ProgressionScene scene;
        // Written before the scene is opened, so the page finds the string when it builds its
        // list.
        store().setString("Backgrounds", c.backgrounds);
        scene.open(today);
        openStore(scene);

        engine::Object& list = scene.at("BonusStorePage/Body/Viewport/Content");
        // Revealed entries are placed directly after entry 0, the highest index first. Two rewards
        // give 0, 11, 10, 1, and four give 0, 13, 12, 11, 10, 1.
        for (std::size_t i = 0; i < c.firstEntries.size(); ++i)
            EXPECT_EQ(list.child(i).name(), fmt::format("Background_{}", c.firstEntries[i]))
                << "position " << i;
        // The report is indexed by entry number and not by list position, so the reordering above
        // does not affect these lookups.
        const nlohmann::json entries = scene.store().inspect()["entries"];
        for (int index = 10; index < 14; ++index) {
            const bool revealed = std::find(c.revealed.begin(), c.revealed.end(), index) != c.revealed.end();
            EXPECT_EQ(entries[index]["shown"], revealed) << "entry " << index;
            if (revealed) {
                // A revealed reward needs no advert: it appears without its lock, and its unlock
                // flag is saved as for an ordinary entry.
                EXPECT_FALSE(lockShown(scene, index)) << "entry " << index;
                EXPECT_EQ(store().getInt(fmt::format("BackgroundUnlocked_{}", index)), 1);
            }
        }
        // The warning belongs to the six-character case only. Four rewards match the four entries
        // exactly and must stay silent.
        EXPECT_EQ(Log::contains(Log::Level::Warning,
                                "6 reward backgrounds are unlocked but the store lists only 4"),
                  std::string(c.backgrounds) == "111111");
    }
}

TEST(BonusStore, WatchedAdvertUnlocksItsBackgroundWithoutSelectingIt) {
    ProgressionScene scene;
    std::vector<std::function<void()>> rewards;
    // Keeps each reward callback without running it, so the test decides when the advert counts as
    // watched and can look at the page before that.
    GameServices::showRewardedAd = [&rewards](std::function<void()> onRewarded) {
        rewards.push_back(std::move(onRewarded));
    };
    scene.open(today);
    openStore(scene);

    scene.tap(entryPath(3, "LockObj/WatchVideoButton"));
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(Log::contains(Log::Level::Info, "Watching ad to unlock background 3"));
    // Until the reward is earned nothing changes.
    EXPECT_TRUE(lockShown(scene, 3));
    EXPECT_EQ(store().getInt("BackgroundUnlocked_3"), 0);

    rewards[0]();
    EXPECT_FALSE(lockShown(scene, 3));
    EXPECT_EQ(store().getInt("BackgroundUnlocked_3"), 1);
    // The reward unlocks entry 3 but leaves the choice to the player, so entry 0 stays selected.
    EXPECT_EQ(store().getInt("currentSelectedGameBg"), 0);
    EXPECT_TRUE(selectedShown(scene, 0));

    // The next visit finds it unlocked; a reward that arrives once its page is gone does nothing.
    scene.tap(entryPath(4, "LockObj/WatchVideoButton"));
    ASSERT_EQ(rewards.size(), 2u);
    // Opening again replaces the page that asked for the second advert. Its late callback must not
    // unlock entry 4, while entry 3 comes back unlocked from the stored flag.
    scene.open(today);
    rewards[1]();
    openStore(scene);
    EXPECT_FALSE(lockShown(scene, 3));
    EXPECT_TRUE(lockShown(scene, 4));
}

TEST(BonusStore, WithoutAdvertsTheWatchButtonLeavesTheBackgroundLocked) {
    ProgressionScene scene;
    scene.open(today);
    openStore(scene);
    // This test installs no advert callback of its own. The request is logged, but with no reward
    // coming back nothing is unlocked or stored.
    scene.tap(entryPath(2, "LockObj/WatchVideoButton"));
    EXPECT_TRUE(Log::contains(Log::Level::Info, "Watching ad to unlock background 2"));
    EXPECT_TRUE(lockShown(scene, 2));
    EXPECT_EQ(store().getInt("BackgroundUnlocked_2"), 0);
}

TEST(BonusStore, LockOverlayKeepsTapsFromItsEntryUntilUnlocked) {
    ProgressionScene scene;
    scene.open(today);
    openStore(scene);

    // The tap is aimed at the entry's button, but the lock overlay lies above it and takes the
    // tap, so the selection does not move.
    scene.tap(entryPath(4, "Button"));
    EXPECT_EQ(store().getInt("currentSelectedGameBg"), 0);
    EXPECT_TRUE(selectedShown(scene, 0));

    // Unlocks the entry directly, without an advert. The same tap as before now reaches the button
    // and moves the selection from 0 to 4.
    scene.store().OnAdWatched(4);
    scene.tap(entryPath(4, "Button"));
    EXPECT_EQ(store().getInt("currentSelectedGameBg"), 4);
    EXPECT_TRUE(selectedShown(scene, 4));
    EXPECT_FALSE(selectedShown(scene, 0));
}

TEST(BonusStore, UnlockAllAndTheSelectionSurviveARestart) {
    testsupport::ScratchFolder folder;
    const auto file = folder / "settings.sqlite3";

    // The first run is killed right after the taps: what it wrote must already be on disk.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    // The child never returns to the test runner, and a failed check here would not reach the
    // parent. It reports through how it ends: status 2 if the file did not open, 3 if it outlived
    // the kill.
    if (child == 0) {
        ProgressionScene scene;
        if (!store().open(file))
            _exit(2);
        scene.open(today);
        openStore(scene);
        scene.tap("BonusStorePage/Body/UnlockAllButton");
        scene.tap(entryPath(5, "Button"));
        // Waits for queued writes to reach the file. SIGKILL cannot be caught, so no destructor or
        // orderly close gets a chance to save anything afterwards.
        store().waitForWrites();
        kill(getpid(), SIGKILL);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only death by that signal proves the child got through its taps; an ordinary exit means it
    // stopped early.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "first run status " << status;

    // The second run starts after the child has ended, so what it reads can come only from the
    // file and not from shared memory.
    ProgressionScene scene;
    ASSERT_TRUE(store().open(file));
    scene.open(today);
    openStore(scene);
    // Unlock-all covers the ten ordinary entries, 0 to 9, and entry 5 was selected after it. Both
    // facts must come back from the file.
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(lockShown(scene, i)) << "entry " << i;
        EXPECT_EQ(store().getInt(fmt::format("BackgroundUnlocked_{}", i)), 1) << "entry " << i;
    }
    EXPECT_EQ(store().getInt("currentSelectedGameBg"), 5);
    EXPECT_TRUE(selectedShown(scene, 5));
    EXPECT_FALSE(selectedShown(scene, 0));
    // With everything listed unlocked the unlock-all control stays away.
    EXPECT_FALSE(scene.shown("BonusStorePage/Body/UnlockAllButton"));
}

TEST(BonusStore, ClosingOverAGameRepaintsThePlayAreaWhileTimeStoodStill) {
    ProgressionScene scene(ProgressionScene::Host::Game);
    // One earned reward reveals entry 10, so the test can pick a background that is already
    // unlocked.
    store().setString("Backgrounds", "1000");
    scene.open(today);
    scene.runFrames(300);
    auto* background = scene.at("gameBg").getComponent<engine::Image>();
    ASSERT_TRUE(background->sprite);
    EXPECT_EQ(background->sprite->name, "store_bg_0");

    scene.tap("ThemeButton");
    ASSERT_TRUE(scene.shown("BonusStorePage"));
    // Taken once the page is open. The 120 frames below must leave it exactly equal, because the
    // page holds the time scale at 0.
    const float timeLeft = Timer::instance->totalTime;
    scene.tap(entryPath(10, "Button"));
    scene.runFrames(120);
    EXPECT_EQ(Timer::instance->totalTime, timeLeft);
    EXPECT_EQ(store().getInt("currentSelectedGameBg"), 10);
    // The choice is stored as soon as it is tapped, but the play area behind the page keeps its
    // old picture until the page closes.
    EXPECT_EQ(background->sprite->name, "store_bg_0");

    scene.tap("BonusStorePage/Body/CloseButton");
    EXPECT_FALSE(scene.shown("BonusStorePage"));
    // Entry 10 is the first reward entry, so its picture is reward_bg_0. It is already in place
    // before another frame is run here.
    EXPECT_EQ(background->sprite->name, "reward_bg_0");
    scene.runFrames(60);
    // The countdown going down again shows that closing the page restored the running time.
    EXPECT_LT(Timer::instance->totalTime, timeLeft);
}
