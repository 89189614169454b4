/*
 * Turns taps on the options page into stored settings and draws the page from them. The handlers
 * check the index or the unlock, write through `AccessOptions` or `GameLanguage`, and call
 * `Refresh`, which reads the stored state back. The page keeps no copy of the choices, so a
 * refused choice simply redraws what was in force.
 */
#include "screens/OptionsPage.h"

#include "platform/store/SettingsStore.h"
#include "progression/DailyRewardsManager.h"
#include "screens/AccessOptions.h"
#include "screens/GameLanguage.h"

void OptionsPage::onEnable() {
    Refresh();
}

void OptionsPage::ToggleSwitch(std::size_t index) {
    if (index >= switches.size())
        return;
    const std::string& key = switches[index].key;
    // A stored value other than 1 counts as off, here as in `Refresh`, so the first toggle turns
    // it on.
    AccessOptions::SetSwitch(key, engine::SettingsStore::instance().getInt(key) != 1);
    Refresh();
}

void OptionsPage::ChooseFace(int choice) {
    // Choice 0 needs no unlock; choice 3 asks for unlocked item 2, since the standard look takes
    // the first place.
    if (choice == 0 || AccessOptions::Unlocked(AccessOptions::CardFacesUnlockKey, choice - 1))
        AccessOptions::SetChoice(AccessOptions::CardFaceKey, choice);
    Refresh();
}

void OptionsPage::ChooseBack(int choice) {
    if (choice == 0 || AccessOptions::Unlocked(AccessOptions::CardBacksUnlockKey, choice - 1))
        AccessOptions::SetChoice(AccessOptions::CardBackKey, choice);
    Refresh();
}

void OptionsPage::ChooseLanguage(int choice) {
    // The sign is checked before the cast, which would turn a negative choice into a huge index.
    if (choice >= 0 && static_cast<std::size_t>(choice) < languages.size())
        GameLanguage::Choose(languages[static_cast<std::size_t>(choice)].language);
    Refresh();
}

void OptionsPage::Close() {
    object().setActive(false);
}

i18n::Message OptionsPage::UnlockHint(RewardType type, int id) {
    if (const DailyRewardsManager* manager = DailyRewardsManager::instance.get())
        for (const DailyReward& step : manager->DailyRewards)
            for (const Reward& reward : step.Rewards)
                if (reward.Type == type && reward.id == id)
                    return i18n::tr("daily.day").arg("day", step.Day);
    return i18n::tr("options.daily_reward");
}

void OptionsPage::Refresh() {
    const auto& store = engine::SettingsStore::instance();
    for (const Switch& control : switches) {
        const bool on = store.getInt(control.key) == 1;
        // The pill changes only when both sprites are set, so it cannot show one state and then
        // stick there.
        if (engine::Image* pill = control.pill.get(); pill && pillOn && pillOff)
            pill->setSprite(on ? pillOn : pillOff);
        if (engine::Text* state = control.state.get())
            state->setMessage(i18n::tr(on ? "options.on" : "options.off"));
    }
    for (const LanguageChoice& choice : languages)
        if (engine::Image* face = choice.face.get(); face && languageChosen && languageOther)
            face->setSprite(choice.language == GameLanguage::Current() ? languageChosen : languageOther);
    const AccessOptions options = AccessOptions::Load();
    RefreshChoices(faces, RewardType::CardFaces, AccessOptions::CardFacesUnlockKey, options.cardFace);
    RefreshChoices(backs, RewardType::CardBacks, AccessOptions::CardBacksUnlockKey, options.cardBack);
}

void OptionsPage::RefreshChoices(const std::vector<Choice>& choices, RewardType type,
                                 std::string_view unlockKey, int chosen) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // Tile 0 gives item -1, which is never looked up because `i == 0` settles `unlocked`
        // first; tile 1 is item 0.
        const int item = static_cast<int>(i) - 1;
        const bool unlocked = i == 0 || AccessOptions::Unlocked(unlockKey, item);
        const Choice& choice = choices[i];
        if (engine::Object* mark = choice.selected.get())
            mark->setActive(static_cast<int>(i) == chosen);
        if (engine::Object* lock = choice.lock.get())
            lock->setActive(!unlocked);
        if (engine::Text* caption = choice.caption.get())
            caption->setMessage(unlocked ? i18n::tr(i == 0 ? "options.standard" : "options.unlocked")
                                         : UnlockHint(type, item));
    }
}
