/*
 * Keeps the first start-up controller across scene loads and opens the menu after a delay; the
 * static weak reference tells later controllers that one is already kept.
 */
#include "screens/GameConfigs.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace {

constexpr int menuScene = 1;
constexpr double menuDelay = 3;

} // namespace

engine::WeakRef<GameConfigs> GameConfigs::kept;

void GameConfigs::start() {
    if (!kept) {
        kept = engine::ref(this);
        engine().keepAcrossScenes(object());
    }
    invoke("LoadMenu", menuDelay, [this] { LoadMenu(); });
}

void GameConfigs::LoadMenu() {
    engine::Log::info("Load menu scene");
    engine().loadScene(menuScene);
}
