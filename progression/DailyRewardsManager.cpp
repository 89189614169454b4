/*
 * Keeps the progress along a ladder of daily steps in the settings store and shows it as a list of
 * rows and an unlock popup. Activation settles which step the date belongs to and which steps are
 * unlocked, and then builds the rows from both. Each finished game arrives through a GameServices
 * hook, raises the stored count and, once the requirement is met, sets characters in the unlock
 * strings, prepares the popup, records the completion and rebuilds the rows. `currentDay` does not
 * move on at that point, so later games complete nothing until an activation on a new date.
 */
#include "progression/DailyRewardsManager.h"

#include "core/GameServices.h"
#include "core/SettingKeys.h"
#include "platform/i18n/Translator.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using engine::Log;
using engine::Object;

// Does nothing when the row has no such object or the object has no text, so a template may leave
// out optional parts.
void setText(const Object& row, std::string_view path, i18n::Message value) {
    if (Object* found = row.find(path))
        if (auto* text = found->getComponent<engine::Text>())
            text->setMessage(std::move(value));
}

void setFill(const Object& row, float amount) {
    if (Object* found = row.find("ProgressBar/FillImage"))
        if (auto* image = found->getComponent<engine::Image>())
            image->setFillAmount(amount);
}

void setGroupAlpha(Object& icon, float alpha) {
    if (auto* group = icon.getComponent<engine::CanvasGroup>())
        group->setAlpha(alpha);
}

i18n::Message requirementText(const DailyReward& step) {
    return i18n::tr("daily.play_to_unlock").count(step.NumberOfGamesRequired);
}

// "1/2 games": the games counted towards a step and the games it asks for.
i18n::Message countText(int gamesCounted, int gamesRequired) {
    // The played count is held between 0 and the requirement, so 5 games against 2 read as 2 of 2.
    // The inner maximum keeps the upper bound from falling below 0, since std::clamp is undefined
    // when its bounds are reversed.
    return i18n::tr("daily.games_count")
        .count(gamesRequired)
        .arg("played", std::clamp(gamesCounted, 0, std::max(gamesRequired, 0)));
}

// How a reward is named in the unlock popup.
i18n::Message rewardName(const Reward& reward) {
    switch (reward.Type) {
    case RewardType::Backgrounds:
        // Item ids count from 0 and the numbers shown count from 1, so id 0 is named as number 1.
        return i18n::tr("daily.reward_background").arg("number", reward.id + 1);
    case RewardType::CardFaces:
        return i18n::tr("daily.reward_card_face").arg("number", reward.id + 1);
    case RewardType::CardBacks:
        return i18n::tr("daily.reward_card_back").arg("number", reward.id + 1);
    }
    // Reached only by a value outside the three kinds, which then gets a general name.
    return i18n::tr("daily.reward");
}

// The share of today's games already played; a step that asks for no games is full.
float progressOf(int gamesPlayed, int gamesRequired) {
    if (gamesRequired <= 0)
        return 1;
    // Both sides are converted first, as integer division would give 0 for 1 of 2 games instead of
    // 0.5.
    return static_cast<float>(gamesPlayed) / static_cast<float>(gamesRequired);
}

} // namespace

void DailyRewardsManager::awake() {
    instance = engine::ref(this);
    // The hooks capture nothing and look up the live manager on each call, so a call that finds no
    // instance does nothing rather than reaching a destroyed object.
    GameServices::dailyRewardsGamePlayed = [] {
        if (DailyRewardsManager* manager = instance.get())
            manager->GamePlayed();
    };
    GameServices::openDailyRewardsPopup = [] {
        if (DailyRewardsManager* manager = instance.get())
            manager->OpenDailyRewardsPopup();
    };
}

void DailyRewardsManager::onEnable() {
    // The rows come last because they read `currentDay` and `gamesPlayedToday` from the first call
    // and the `IsUnlocked` flags from the second.
    CheckDateAndResetProgress();
    LoadProgress();
    PopulateScrollView();
}

void DailyRewardsManager::start() {
    InitializeUnlockableItems();
    // The stored value is the step's index plus 1, so 3 stands for `DailyRewards[2]` and 0 for
    // nothing owed. A manager whose own popup waits leaves the debt for another screen, and a
    // value past the end of the ladder is skipped.
    const int owed = engine::SettingsStore::instance().getInt(SettingKeys::UnlockNoticeOwed);
    if (owed > 0 && unlockPopupDelay <= 0 && HasStep(owed - 1))
        ShowUnlockPopup(DailyRewards[static_cast<std::size_t>(owed - 1)]);
}

void DailyRewardsManager::onDestroy() {
    // A newer manager may have registered itself in `awake` before this one is destroyed. Clearing
    // the hooks then would cut the newer one off, so only the registered manager clears them.
    if (instance.get() != this)
        return;
    instance.reset();
    GameServices::dailyRewardsGamePlayed = nullptr;
    GameServices::openDailyRewardsPopup = nullptr;
}

// False for the index just past the ladder, where `currentDay` can stand once every step is
// completed.
bool DailyRewardsManager::HasStep(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < DailyRewards.size();
}

// Works in two stages: the last played date decides the game count and the stored step, then the
// last completed date decides whether that step or the one just completed is today's.
void DailyRewardsManager::CheckDateAndResetProgress() {
    auto& store = engine::SettingsStore::instance();
    const std::string today = engine::Clock::today();
    const std::string lastPlayed = store.getString(SettingKeys::LastPlayedDate);
    const std::string lastCompleted = store.getString(SettingKeys::LastCompletedDate);

    // Any difference counts as a new date, including a clock that was set back.
    if (lastPlayed != today) {
        gamesPlayedToday = 0;
        store.setInt(SettingKeys::GamesPlayedToday, 0);
        store.setString(SettingKeys::LastPlayedDate, today);
        Log::info("New day started. Resetting games played today to 0.");
        // The completed count is the index of the next step: with 3 steps completed, `currentDay`
        // becomes 3, the fourth step. Storing it keeps the choice for later activations on the
        // same date.
        currentDay = store.getInt(SettingKeys::DaysCompleted);
        store.setInt(SettingKeys::CurrentDay, currentDay);
    } else {
        gamesPlayedToday = store.getInt(SettingKeys::GamesPlayedToday);
    }

    // With nothing completed on this date, the step stored at its first activation stands, also
    // when the screen is opened again later that day.
    if (lastCompleted != today) {
        currentDay = store.getInt(SettingKeys::CurrentDay);
        Log::info(fmt::format("New day started. Current day loaded: {}", currentDay));
        return;
    }
    // A step was completed today, so today's step is that one: the last completed. Taking the
    // next step here would let a game finished after midnight complete one step and the games
    // of the new date a second one on the same date.
    currentDay = std::max(0, store.getInt(SettingKeys::DaysCompleted) - 1);
    if (HasStep(currentDay) &&
        gamesPlayedToday >= DailyRewards[static_cast<std::size_t>(currentDay)].NumberOfGamesRequired)
        Log::info("Today's games completed. Come back tomorrow.");
}

void DailyRewardsManager::LoadProgress() {
    const int daysCompleted = engine::SettingsStore::instance().getInt(SettingKeys::DaysCompleted);
    // Writes each flag in both directions: with 2 steps completed, indexes 0 and 1 are unlocked
    // and the rest locked, whatever they held before.
    for (std::size_t i = 0; i < DailyRewards.size(); ++i)
        DailyRewards[i].IsUnlocked = static_cast<int>(i) < daysCompleted;
}

void DailyRewardsManager::PopulateScrollView() {
    Object* content = scrollViewContent.get();
    if (!content)
        return;
    // Taken before any row is added: rows below this count are reused, further ones are
    // instantiated, and the last loop hides the surplus. Row i thus stands for step i, which
    // `UnlockRewards` relies on.
    const std::size_t existing = content->childCount();
    // Once today's step is complete, the day's games are done and the next step counts games only
    // from tomorrow: their rows say so, rather than asking for games that would not count.
    auto& store = engine::SettingsStore::instance();
    const bool doneToday = store.getString(SettingKeys::LastCompletedDate) == engine::Clock::today();
    // The completed count doubles as the index of the first step not completed. With 3 completed,
    // the last of them today, row 2 reads as done today and row 3 as opening tomorrow.
    const auto opensTomorrow =
        static_cast<std::size_t>(std::max(0, store.getInt(SettingKeys::DaysCompleted)));
    for (std::size_t i = 0; i < DailyRewards.size(); ++i) {
        const DailyReward& step = DailyRewards[i];
        Object* row = nullptr;
        if (i < existing) {
            row = &content->child(i);
            // A reused row may have been hidden as surplus by an earlier pass.
            row->setActive(true);
        } else {
            row = &content->instantiate(dayRewardTemplate);
        }

        setText(*row, "DayText", i18n::tr("daily.day").arg("day", step.Day));
        // Tested before the `currentDay` case because that index still names the unlocked step
        // after a completion, and the row must then show it as completed, not as in progress.
        if (step.IsUnlocked) {
            const bool completedToday = doneToday && i + 1 == opensTomorrow;
            setText(*row, "GamesRequiredText",
                    i18n::tr(completedToday ? "daily.done_today" : "daily.completed"));
            setText(*row, "GamesCountText",
                    countText(step.NumberOfGamesRequired, step.NumberOfGamesRequired));
            setFill(*row, 1);
        } else if (doneToday && i == opensTomorrow) {
            setText(*row, "GamesRequiredText", i18n::tr("daily.opens_tomorrow"));
            setText(*row, "GamesCountText", countText(0, step.NumberOfGamesRequired));
            setFill(*row, 0);
        } else if (static_cast<int>(i) == currentDay) {
            setText(*row, "GamesRequiredText", requirementText(step));
            setText(*row, "GamesCountText", countText(gamesPlayedToday, step.NumberOfGamesRequired));
            setFill(*row, progressOf(gamesPlayedToday, step.NumberOfGamesRequired));
        } else {
            setText(*row, "GamesRequiredText", requirementText(step));
            setText(*row, "GamesCountText", countText(0, step.NumberOfGamesRequired));
            setFill(*row, 0);
        }

        Object* container = row->findChild("RewardsContainer");
        if (!container)
            continue;
        // Hidden at once, since the destruction may wait for the end of the frame.
        for (std::size_t icon = container->childCount(); icon-- > 0;) {
            // Going from the last icon to the first keeps the remaining indexes valid even if a
            // destroyed child leaves the container at once.
            container->child(icon).setActive(false);
            container->child(icon).destroy();
        }
        for (const Reward& reward : step.Rewards) {
            Object& icon = container->instantiate(rewardTemplate);
            if (Object* picture = icon.findChild("RewardImage"))
                if (auto* image = picture->getComponent<engine::Image>())
                    image->setSprite(reward.RewardImage);
            setGroupAlpha(icon, step.IsUnlocked ? 1.0f : 0.5f);
        }
    }
    for (std::size_t i = DailyRewards.size(); i < existing; ++i)
        content->child(i).setActive(false);
}

// The item lists set the lengths, so an item added at the end of a list gets its own locked
// character at the next start.
void DailyRewardsManager::InitializeUnlockableItems() {
    InitializeUnlockableList(SettingKeys::Backgrounds, static_cast<int>(BackgroundImages.size()));
    InitializeUnlockableList(SettingKeys::CardFaces, static_cast<int>(CardFaceImages.size()));
    InitializeUnlockableList(SettingKeys::CardBacks, static_cast<int>(CardBackImages.size()));
}

void DailyRewardsManager::InitializeUnlockableList(std::string_view key, int itemCount) {
    auto& store = engine::SettingsStore::instance();
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, itemCount));
    if (store.hasKey(key)) {
        std::string unlocks = store.getString(key);
        // The string only grows, and at its end, so earlier items keep their state: "01" with 4
        // items becomes "0100". A string longer than the list is left as it is.
        if (unlocks.size() < wanted) {
            const std::size_t added = wanted - unlocks.size();
            unlocks.append(added, '0');
            store.setString(key, unlocks);
            store.flush();
            Log::info(fmt::format("{} extended with {} zeros: {}", key, added, unlocks));
        }
    } else {
        const std::string unlocks(wanted, '0');
        store.setString(key, unlocks);
        store.flush();
        Log::info(fmt::format("{} initialized with: {}", key, unlocks));
    }
    Log::info(fmt::format("Final {} value: {}", key, store.getString(key)));
}

void DailyRewardsManager::UnlockItem(std::string_view key, int index) {
    auto& store = engine::SettingsStore::instance();
    std::string unlocks = store.getString(key);
    // An id outside the string is ignored, so `start` must have extended the string before a
    // reward for a newly added item can be recorded.
    if (index < 0 || static_cast<std::size_t>(index) >= unlocks.size())
        return;
    // Index 1 turns "000" into "010". Setting a character that is already '1' changes nothing.
    unlocks[static_cast<std::size_t>(index)] = '1';
    store.setString(key, unlocks);
    store.flush();
    Log::info(fmt::format("{} updated: {}", key, unlocks));
}

void DailyRewardsManager::UnlockRewards(DailyReward& dailyReward) {
    dailyReward.IsUnlocked = true;
    // The row index is the element's position in the vector, so `dailyReward` must refer to an
    // element of `DailyRewards` and not to a copy.
    const auto row = static_cast<std::size_t>(&dailyReward - DailyRewards.data());

    for (const Reward& reward : dailyReward.Rewards) {
        switch (reward.Type) {
        case RewardType::Backgrounds:
            UnlockItem(SettingKeys::Backgrounds, reward.id);
            GameServices::LogEvent(fmt::format("UnlockedBackgrounds_Day{}", dailyReward.Day));
            break;
        case RewardType::CardFaces:
            UnlockItem(SettingKeys::CardFaces, reward.id);
            break;
        case RewardType::CardBacks:
            UnlockItem(SettingKeys::CardBacks, reward.id);
            break;
        }
    }
    auto& store = engine::SettingsStore::instance();
    Log::info("unlocked bgs::" + store.getString(SettingKeys::Backgrounds));
    Log::info("unlocked card faces::" + store.getString(SettingKeys::CardFaces));
    Log::info("unlocked card backs::" + store.getString(SettingKeys::CardBacks));

    // The unlock strings are already stored here, so a list that is gone or has no such row costs
    // only the display.
    if (Object* content = scrollViewContent.get(); content && row < content->childCount()) {
        Object& rowObject = content->child(row);
        if (Object* container = rowObject.findChild("RewardsContainer"))
            for (const auto& icon : container->children())
                setGroupAlpha(*icon, 1);
        setText(rowObject, "GamesRequiredText", i18n::tr("daily.completed"));
        setText(rowObject, "GamesCountText",
                countText(dailyReward.NumberOfGamesRequired, dailyReward.NumberOfGamesRequired));
        setFill(rowObject, 1);
    }
    Log::info(fmt::format("Rewards for Day {} unlocked.", dailyReward.Day));
    ShowUnlockPopup(dailyReward);
}

void DailyRewardsManager::ShowUnlockPopup(const DailyReward& dailyReward) {
    // Without a popup object nothing is shown and nothing is recorded as owed.
    Object* popup = unlockPopup.get();
    if (!popup)
        return;
    // The names are joined in the language shown now; the popup is up for a few seconds only.
    const auto& translator = i18n::Translator::instance();
    std::string names;
    // The separator goes in front of each name but the first. A step without rewards leaves
    // `names` empty and gets the general message below.
    for (const Reward& reward : dailyReward.Rewards)
        names += (names.empty() ? "" : translator.text(i18n::tr("daily.list_separator"))) +
                 translator.text(rewardName(reward));
    if (auto* title = unlockPopupTitle.get())
        title->setMessage(i18n::tr("daily.day_complete").arg("day", dailyReward.Day));
    if (auto* message = unlockPopupText.get())
        message->setMessage(names.empty() ? i18n::tr("daily.well_played")
                                          : i18n::tr("daily.unlocked").arg("names", names));
    // Icon i shows reward i. Rewards beyond the number of icons appear in the message only.
    for (std::size_t i = 0; i < unlockPopupIcons.size(); ++i)
        if (Object* icon = unlockPopupIcons[i].get()) {
            const bool used = i < dailyReward.Rewards.size();
            icon->setActive(used);
            if (Object* picture = icon->findChild("RewardImage"); picture && used)
                if (auto* image = picture->getComponent<engine::Image>())
                    image->setSprite(dailyReward.Rewards[i].RewardImage);
        }
    // A reveal still waiting from an earlier step is dropped, since the title, message and icons
    // now hold this step's content.
    cancelInvoke("RevealUnlockPopup");
    if (unlockPopupDelay > 0) {
        // The debt is stored before the wait begins, so leaving the screen meanwhile loses only
        // the timer. Adding 1 keeps step 0, stored as 1, apart from nothing owed.
        const auto step = static_cast<int>(&dailyReward - DailyRewards.data());
        engine::SettingsStore::instance().setInt(SettingKeys::UnlockNoticeOwed, step + 1);
        invoke("RevealUnlockPopup", unlockPopupDelay, [this] { RevealUnlockPopup(); });
    } else {
        RevealUnlockPopup();
    }
}

void DailyRewardsManager::RevealUnlockPopup() {
    // The debt is cleared at the reveal and not when the popup is prepared, so it outlives an
    // interrupted wait. Nothing is written when nothing is owed.
    if (auto& settings = engine::SettingsStore::instance();
        settings.getInt(SettingKeys::UnlockNoticeOwed) != 0)
        settings.setInt(SettingKeys::UnlockNoticeOwed, 0);
    Object* popup = unlockPopup.get();
    if (!popup)
        return;
    popup->setActive(true);
    // Drops the timer of a popup that is already up, which would otherwise hide this one before
    // its own `unlockPopupSeconds` have passed.
    cancelInvoke("HideUnlockPopup");
    invoke("HideUnlockPopup", unlockPopupSeconds, [this] { HideUnlockPopup(); });
}

void DailyRewardsManager::HideUnlockPopup() {
    if (Object* popup = unlockPopup.get())
        popup->setActive(false);
}

// Uses the step and count of the last activation without comparing dates, so a game that ends
// after midnight still goes to the step it was played for. With 2 games required, the first call
// returns at the count check and the second completes the step.
void DailyRewardsManager::GamePlayed() {
    auto& store = engine::SettingsStore::instance();
    ++gamesPlayedToday;
    // Stored before any early return, so games past the end of the ladder or after a completed
    // step are counted too.
    store.setInt(SettingKeys::GamesPlayedToday, gamesPlayedToday);
    if (!HasStep(currentDay))
        return;

    DailyReward& step = DailyRewards[static_cast<std::size_t>(currentDay)];
    Log::info(fmt::format("Currentday{}", step.Day));
    if (step.IsUnlocked) {
        Log::info(fmt::format("Day {} rewards are already unlocked. No need to check again.", step.Day));
        return;
    }
    Log::info(fmt::format("Current day: {}", currentDay));
    // A step that requires 0 games is also completed only here, by the first game finished.
    if (gamesPlayedToday < step.NumberOfGamesRequired)
        return;

    Log::info(fmt::format("Day {} games completed! You can now unlock the rewards.", step.Day));
    UnlockRewards(step);

    // The completion belongs to the date the game ends on, which may be later than the date the
    // games were counted for. A date counts once, whatever the stored progress says; the date and
    // the count are written together so that no crash leaves one without the other.
    const std::string today = engine::Clock::today();
    // Read before the transaction overwrites it: a later read would find today's date and the
    // completed count would not rise.
    const std::string previous = store.getString(SettingKeys::LastCompletedDate);
    store.transaction([&] {
        store.setString(SettingKeys::LastCompletedDate, today);
        if (previous != today)
            store.setInt(SettingKeys::DaysCompleted, store.getInt(SettingKeys::DaysCompleted) + 1);
    });
    Log::info(fmt::format("Day {} completed on {}. Proceeding to Day {}.", step.Day, today, currentDay));
    // Must follow the transaction, because the rows read the stored date and count to tell the
    // step done today from the one that opens tomorrow.
    PopulateScrollView();
}

void DailyRewardsManager::OpenDailyRewardsPopup() {
    if (Object* panel = dailyRewardsPanel.get())
        panel->setActive(true);
}

void DailyRewardsManager::CloseDailyRewardsPopup() {
    if (Object* panel = dailyRewardsPanel.get())
        panel->setActive(false);
}

// Reports the values held in memory, not the stored ones; `panelShown` is false when the panel no
// longer exists.
nlohmann::json DailyRewardsManager::inspect() const {
    nlohmann::json steps = nlohmann::json::array();
    for (const DailyReward& step : DailyRewards)
        steps.push_back({{"Day", step.Day},
                         {"NumberOfGamesRequired", step.NumberOfGamesRequired},
                         {"IsUnlocked", step.IsUnlocked}});
    const Object* panel = dailyRewardsPanel.get();
    return {{"currentDay", currentDay},
            {"gamesPlayedToday", gamesPlayedToday},
            {"DailyRewards", steps},
            {"panelShown", panel && panel->activeInHierarchy()}};
}
