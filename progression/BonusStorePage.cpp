/*
 * Runs a page whose lasting state sits in the settings store, as one unlock flag per background
 * and the selected index, and brings the overlays and marks on screen into line with it. The first
 * showing reveals the earned reward entries and then sets up locks and click handlers; that order
 * matters, because the reveal writes flags the setup reads. Unlocking writes a flag and hides the
 * overlay, while selecting is a separate step that moves the mark. Closing hides the page, and
 * onDisable then lets game time run again.
 */
#include "progression/BonusStorePage.h"

#include "core/GameController.h"
#include "core/GameServices.h"
#include "core/SettingKeys.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using engine::Log;
using engine::Object;

constexpr const char* lockName = "LockObj";
constexpr const char* watchVideoName = "WatchVideoButton";
constexpr const char* selectedName = "SelectedImg";

std::string unlockedKey(int backgroundIndex) {
    return fmt::format(fmt::runtime(SettingKeys::BackgroundUnlockedPattern), backgroundIndex);
}

bool isUnlocked(int backgroundIndex) {
    // Only a stored 1 counts as unlocked; any other number reads as locked.
    return engine::SettingsStore::instance().getInt(unlockedKey(backgroundIndex)) == 1;
}

} // namespace

void BonusStorePage::awake() {
    instance = engine::ref(this);
}

void BonusStorePage::onEnable() {
    // This stands before the early return because time has to stop at every showing, not just the
    // first.
    engine().setTimeScale(0);
    // The setup runs once per page: a second run would add another click handler to each button.
    if (initialized_)
        return;
    initialized_ = true;
    RevealRewardBackgrounds();
    InitializeEntries();
    Log::info("Unlocked DailyReward Backgrounds::" +
              engine::SettingsStore::instance().getString(SettingKeys::Backgrounds));
}

void BonusStorePage::onDisable() {
    engine().setTimeScale(1);
}

int BonusStorePage::GetDailyRewardUnlockBackground(std::string_view key) {
    const std::string unlocks = engine::SettingsStore::instance().getString(key);
    // Only the number of '1' characters matters, not their places: "10110" gives 3, which reveals
    // entries 10, 11 and 12.
    return static_cast<int>(std::count(unlocks.begin(), unlocks.end(), '1'));
}

Object* BonusStorePage::Entry(int index) const {
    // An index outside the list gives null, which Hide accepts, so callers can pass the result
    // straight on.
    if (index < 0 || static_cast<std::size_t>(index) >= totalBackgroundsList.size())
        return nullptr;
    return totalBackgroundsList[static_cast<std::size_t>(index)].get();
}

// The watch-advert button may sit inside the lock overlay, so children are found at any depth.
void BonusStorePage::Hide(Object* entry, std::string_view childName) {
    if (!entry)
        return;
    if (Object* child = entry->findDescendant(childName))
        child->setActive(false);
}

void BonusStorePage::RevealRewardBackgrounds() {
    const int unlocked = GetDailyRewardUnlockBackground(SettingKeys::Backgrounds);
    Log::info(fmt::format("Number of unlocked backgroundss: {}", unlocked));
    // More unlocked reward backgrounds than entries: only the entries that exist are revealed.
    const int entries = static_cast<int>(totalBackgroundsList.size()) - firstRewardBackground;
    // With 13 entries, 3 are for rewards, so 5 unlocked ones reveal 3 and log the warning. With 8
    // entries the difference is -2, which is raised to 0 so that nothing is revealed.
    const int revealed = std::min(unlocked, std::max(0, entries));
    if (revealed < unlocked)
        Log::warning(fmt::format("{} reward backgrounds are unlocked but the store lists only {}", unlocked,
                                 revealed));
    for (int index = firstRewardBackground; index < firstRewardBackground + revealed; ++index) {
        if (Object* entry = Entry(index)) {
            entry->setActive(true);
            // Each entry takes position 1 and pushes the one before it down, so revealing 10, 11,
            // 12 leaves them as 12, 11, 10.
            entry->setSiblingIndex(1);
        }
        // Shares the advert's unlock step, so a revealed background also gets its stored flag and
        // loses its overlay.
        OnAdWatched(index);
    }
}

void BonusStorePage::InitializeEntries() {
    auto& store = engine::SettingsStore::instance();
    // Stored before the loop below reads the flags, so entry 0 shows no lock even with a fresh
    // store.
    store.setInt(unlockedKey(0), 1);
    store.flush();

    for (std::size_t i = 0; i < backgroundButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        if (Object* entry = Entry(index))
            if (Object* lock = entry->findChild(lockName))
                lock->setActive(!isUnlocked(index));
        // The handler keeps its own copy of the index and a weak handle to the page, so a click
        // that outlives the page does nothing.
        if (engine::Button* button = backgroundButtons[i].get())
            button->addClickHandler([self = engine::ref(this), index] {
                if (BonusStorePage* page = self.get())
                    page->SelectBackground(index);
            });
    }

    // Background 0 is written only when no choice is stored, which keeps an earlier choice intact.
    if (!store.hasKey(GameController::CurrentSelectedGameBg)) {
        store.setInt(GameController::CurrentSelectedGameBg, 0);
        store.flush();
    }
    HighlightSelectedBackground(store.getInt(GameController::CurrentSelectedGameBg));

    // The unlock-all control stays away once every listed background is unlocked.
    bool anyLocked = false;
    // Entries that are switched off are passed over, so reward backgrounds still hidden do not
    // keep the unlock-all control on screen.
    for (std::size_t i = 0; i < totalBackgroundsList.size(); ++i)
        if (const Object* entry = totalBackgroundsList[i].get(); entry && entry->activeSelf())
            anyLocked = anyLocked || !isUnlocked(static_cast<int>(i));
    if (engine::Button* unlockAll = unlockForFreeButton.get(); unlockAll && !anyLocked)
        unlockAll->object().setActive(false);
}

void BonusStorePage::SelectBackground(int backgroundIndex) {
    auto& store = engine::SettingsStore::instance();
    store.setInt(GameController::CurrentSelectedGameBg, backgroundIndex);
    store.flush();
    HighlightSelectedBackground(backgroundIndex);
}

void BonusStorePage::HighlightSelectedBackground(int selectedIndex) {
    // All marks are cleared first, so at most one entry ends up marked; an index outside the list
    // leaves none.
    for (const auto& entry : totalBackgroundsList)
        if (Object* mark = entry ? entry->findChild(selectedName) : nullptr)
            mark->setActive(false);
    if (Object* entry = Entry(selectedIndex))
        if (Object* mark = entry->findChild(selectedName))
            mark->setActive(true);
}

void BonusStorePage::WatchAdToUnlockBackground(int backgroundIndex) {
    Log::info(fmt::format("Watching ad to unlock background {}", backgroundIndex));
    if (!GameServices::showRewardedAd) {
        Log::info("No rewarded advert to show");
        return;
    }
    // The reward may come after the page is gone: reach it through a handle.
    GameServices::showRewardedAd([self = engine::ref(this), backgroundIndex] {
        if (BonusStorePage* page = self.get())
            page->OnAdWatched(backgroundIndex);
    });
}

void BonusStorePage::OnAdWatched(int backgroundIndex) {
    auto& store = engine::SettingsStore::instance();
    // The flag is stored before the entry is looked up, so the unlock is kept even when there is
    // no entry to update.
    store.setInt(unlockedKey(backgroundIndex), 1);
    store.flush();
    Object* entry = Entry(backgroundIndex);
    Hide(entry, lockName);
    Hide(entry, watchVideoName);
    Log::info(fmt::format("Background {} unlocked!", backgroundIndex));
}

void BonusStorePage::UnlockEverything() {
    Log::info("Unlocking all backgrounds...");
    auto& store = engine::SettingsStore::instance();
    for (std::size_t i = 0; i < backgroundButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        store.setInt(unlockedKey(index), 1);
        Object* entry = Entry(index);
        Hide(entry, lockName);
        Hide(entry, watchVideoName);
    }
    // One flush after the loop covers all the flags, instead of one for each background.
    store.flush();
    if (engine::Button* unlockAll = unlockForFreeButton.get())
        unlockAll->object().setActive(false);
    Log::info("All backgrounds unlocked!");
}

void BonusStorePage::CloseButtonClick() {
    if (GameController* game = GameController::inst.get())
        game->SetPlayAreaBackground();
    object().setActive(false);
}

nlohmann::json BonusStorePage::inspect() const {
    nlohmann::json entries = nlohmann::json::array();
    for (std::size_t i = 0; i < totalBackgroundsList.size(); ++i) {
        const Object* entry = totalBackgroundsList[i].get();
        const Object* lock = entry ? entry->findChild(lockName) : nullptr;
        const Object* mark = entry ? entry->findChild(selectedName) : nullptr;
        // An empty handle still gets a record, with position -1, so the records stay aligned with
        // the background indexes.
        entries.push_back({{"index", i},
                           {"shown", entry && entry->activeSelf()},
                           {"position", entry ? entry->siblingIndex() : -1},
                           {"locked", lock && lock->activeSelf()},
                           {"selected", mark && mark->activeSelf()}});
    }
    const engine::Button* unlockAll = unlockForFreeButton.get();
    return {{"entries", entries},
            {"selected", engine::SettingsStore::instance().getInt(GameController::CurrentSelectedGameBg)},
            {"unlockAllShown", unlockAll && unlockAll->object().activeSelf()},
            {"shown", object().activeInHierarchy()}};
}
