#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/Reward.h"

#include <string>
#include <string_view>
#include <vector>

// The options page: the language of the game's texts and calls, six switches kept in the settings store
// (colour-safe mode, large numbers, high contrast, the chime and the haptic pulse for a called number on a
// card, the "one to go" hints) and the choice of card face and card back among the standard one and those the
// daily rewards unlocked. A locked face or back shows which day of the daily rewards unlocks it and cannot be
// chosen. The page shows the stored state each time it is shown and after every change.
class OptionsPage : public engine::Component {
public:
    struct Switch {
        std::string key;
        engine::WeakRef<engine::Image> pill;
        engine::WeakRef<engine::Text> state;
    };
    // One language the texts can be shown in, with its button's face.
    struct LanguageChoice {
        std::string language;
        engine::WeakRef<engine::Image> face;
    };
    // One choosable look: its tile, the mark of the current choice, the lock and its caption.
    struct Choice {
        engine::WeakRef<engine::Object> tile;
        engine::WeakRef<engine::Object> selected;
        engine::WeakRef<engine::Object> lock;
        engine::WeakRef<engine::Text> caption;
    };

    // Authored.
    std::vector<Switch> switches;
    std::vector<Choice> faces; // the standard face, then card faces 0, 1, ...
    std::vector<Choice> backs; // no back, then card backs 0, 1, ...
    render::SpriteRef pillOn;
    render::SpriteRef pillOff;
    std::vector<LanguageChoice> languages;
    render::SpriteRef languageChosen;
    render::SpriteRef languageOther;

    void ToggleSwitch(std::size_t index);
    // Chooses face `choice` (0 standard, n card face n - 1) if it is unlocked.
    void ChooseFace(int choice);
    void ChooseBack(int choice);
    // Shows every text in `languages[choice]` from now on, this page's and every other screen's.
    void ChooseLanguage(int choice);
    void Close();

    // The caption of a locked item: the day of the daily rewards that unlocks it ("Day 4"), or a
    // general hint when no step of the ladder gives it (or the ladder is not here).
    static i18n::Message UnlockHint(RewardType type, int id);

protected:
    void onEnable() override;

private:
    void Refresh();
    void RefreshChoices(const std::vector<Choice>& choices, RewardType type, std::string_view unlockKey,
                        int chosen);
};
