#include "screens/MenuScript.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/Haptics.h"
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

void show(const engine::WeakRef<engine::Object>& object, bool visible) {
    if (engine::Object* target = object.get())
        target->setActive(visible);
}

} // namespace

void MenuScript::awake() {
    instance = engine::ref(this);
}

void MenuScript::start() {
    setDefault("Sound", 1);
    setDefault("Music", 1);
    setDefault("Vibration", 1);
    setDefault("RatePopup", 0);
    setDefault("SessionCount", 0);
    const int sessions = store().getInt("SessionCount") + 1;
    store().setInt("SessionCount", sessions);

    popIn(titleName.get(), 0);
    popIn(playBtn.get(), 0.5f);
    popIn(bonusStoreButton.get(), 0.7f);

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
    show(bgMusic, store().getInt("Music") == 1);
}

std::string MenuScript::StorePageUrl() const {
    return fmt::format("https://{}/store/apps/details?id={}", storeHost, appId);
}

void MenuScript::PlayBtnClicked() {
    if (store().getInt("Vibration") == 1)
        engine::Haptics::pulse();
    if (store().getInt("howtoplay") == 0) {
        show(howToPlayObj, true);
        return;
    }
    show(loadingPage, true);
    engine().loadScene(gameScene);
}

void MenuScript::BonusStoreButtonClicked() {
    show(bonusStorePage, true);
}

void MenuScript::HowToPlayBtnClicked() {
    show(howToPlayObj, true);
}

void MenuScript::ShowRatePopup() {
    if (store().getInt("RatePopup") == 1)
        return;
    engine::Object* popup = ratePopup.get();
    if (!popup)
        return;
    popup->setActive(true);
    if (popup->childCount() > 0)
        popIn(&popup->child(0), 0);
}

void MenuScript::RateButtonClicked() {
    store().setInt("RatePopup", 1);
    show(ratePopup, false);
    engine::LinkOpener::open(StorePageUrl());
}

void MenuScript::MaybeLaterClicked() {
    show(ratePopup, false);
}

nlohmann::json MenuScript::inspect() const {
    auto shown = [](const engine::WeakRef<engine::Object>& object) {
        return object && object->activeInHierarchy();
    };
    return {
        {"myGameType", GametypeName(myGameType)},          {"sessionCount", store().getInt("SessionCount")},
        {"howtoplay", store().getInt("howtoplay")},        {"musicObjectShown", shown(bgMusic)},
        {"howToPlayShown", shown(howToPlayObj)},           {"loadingPageShown", shown(loadingPage)},
        {"bonusStorePageShown", shown(bonusStorePage)},    {"ratePopupShown", shown(ratePopup)},
        {"ratePopupPending", isInvoking("ShowRatePopup")}, {"storePageUrl", StorePageUrl()}};
}
