/*
 * Sets up the main menu and answers its buttons. Start first fills in missing settings, then
 * counts the visit, staggers the entrance, matches the music object to its setting and may
 * schedule the rate popup. The settings store carries the decisions between visits: the tutorial
 * flag steers Play, and the rating flag silences the popup. Awake publishes the controller through
 * instance, by which the tutorial panel reaches the loading page.
 */
#include "screens/MenuScript.h"

#include "core/Feedback.h"
#include "core/SettingKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/LinkOpener.h"
#include "platform/tween/Motions.h"
#include "platform/tween/Tween.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* appId = "com.brinvaltor.bingo";
constexpr int gameScene = 2;
constexpr float popSeconds = 0.35f;
constexpr double ratePopupDelay = 1.8;

engine::SettingsStore& store() {
    return engine::SettingsStore::instance();
}

// Only fills a gap; a value the player already has, even 0, stays.
void setDefault(std::string_view key, int value) {
    if (!store().hasKey(key))
        store().setInt(key, value);
}

// Sets the width and height scale to 0 at once and grows them back to the authored scale after `delay`, so
// the object stays invisible until then.
void popIn(engine::Object* object, float delay) {
    if (object)
        tween::popIn(*object, popSeconds).setDelay(delay);
}

} // namespace

void MenuScript::awake() {
    instance = engine::ref(this);
}

void MenuScript::start() {
    setDefault(SettingKeys::Sound, 1);
    setDefault(SettingKeys::Music, 1);
    setDefault(SettingKeys::Vibration, 1);
    setDefault(SettingKeys::RatePopup, 0);
    setDefault(SettingKeys::SessionCount, 0);
    // The first visit goes from 0 to 1 and is odd, so the popup is first scheduled on the second
    // visit, then the fourth.
    const int sessions = store().getInt(SettingKeys::SessionCount) + 1;
    store().setInt(SettingKeys::SessionCount, sessions);

    // The title grows from 0 to 0.35 s, Play from 0.5 to 0.85 s and the bonus button from 0.7 to
    // 1.05 s, all done before the rate popup can appear.
    popIn(titleName.get(), 0);
    popIn(playBtn.get(), 0.5f);
    popIn(bonusStoreButton.get(), 0.7f);

    // Has to follow the defaults above, so that a first run finds Music at 1.
    UpdateMusicObject();

    if (sessions % 2 == 0)
        invoke("ShowRatePopup", ratePopupDelay, [this] { ShowRatePopup(); });
}

void MenuScript::update() {
    // The back key quits at once, without confirmation.
    if (engine().backKeyPressed())
        engine().quit();
}

void MenuScript::UpdateMusicObject() {
    engine::show(bgMusic, store().getInt(SettingKeys::Music) == 1);
}

std::string MenuScript::StorePageUrl() const {
    return fmt::format("https://{}/store/apps/details?id={}", storeHost, appId);
}

void MenuScript::PlayBtnClicked() {
    HapticPulse();
    if (store().getInt(SettingKeys::HowToPlay) == 0) {
        engine::show(howToPlayObj, true);
        return;
    }
    engine::show(loadingPage, true);
    engine().loadScene(gameScene);
}

void MenuScript::BonusStoreButtonClicked() {
    engine::show(bonusStorePage, true);
}

void MenuScript::HowToPlayBtnClicked() {
    engine::show(howToPlayObj, true);
}

void MenuScript::ShowRatePopup() {
    // Checked when the delayed call runs, not when it is scheduled, so a rating given in between
    // still counts.
    if (store().getInt(SettingKeys::RatePopup) == 1)
        return;
    engine::Object* popup = ratePopup.get();
    if (!popup)
        return;
    popup->setActive(true);
    if (popup->childCount() > 0)
        popIn(&popup->child(0), 0);
}

void MenuScript::RateButtonClicked() {
    // Stored on the click itself, whatever the player then does on the store page.
    store().setInt(SettingKeys::RatePopup, 1);
    engine::show(ratePopup, false);
    engine::LinkOpener::open(StorePageUrl());
}

// Stores nothing, so the offer returns on the next even visit.
void MenuScript::MaybeLaterClicked() {
    engine::show(ratePopup, false);
}

nlohmann::json MenuScript::inspect() const {
    auto shown = [](const engine::WeakRef<engine::Object>& object) {
        return object && object->activeInHierarchy();
    };
    return {{"myGameType", GametypeName(myGameType)},
            {"sessionCount", store().getInt(SettingKeys::SessionCount)},
            {"howtoplay", store().getInt(SettingKeys::HowToPlay)},
            {"musicObjectShown", shown(bgMusic)},
            {"howToPlayShown", shown(howToPlayObj)},
            {"loadingPageShown", shown(loadingPage)},
            {"bonusStorePageShown", shown(bonusStorePage)},
            {"ratePopupShown", shown(ratePopup)},
            {"ratePopupPending", isInvoking("ShowRatePopup")},
            {"storePageUrl", StorePageUrl()}};
}
