/*
 * Starts the game scene on a given deal, at once or after the tutorial. StartDealtGame either
 * opens the game or parks the deal in `waitingDeal`; after that, StartWaitingDealtGame takes it up
 * or ForgetWaitingDealtGame drops it.
 */
#include "screens/DealtGameStart.h"

#include "core/SettingKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/store/SettingsStore.h"
#include "records/NextGame.h"
#include "screens/MenuScript.h"

#include <optional>

namespace {

constexpr int gameScene = 2;

struct Deal {
    Gametype mode;
    std::uint64_t seed;
    RecordKind kind;
};

// Holds at most one deal; a later request replaces an earlier one.
std::optional<Deal> waitingDeal;

void OpenDealtGame(engine::Engine& engine, Gametype mode, std::uint64_t seed, RecordKind kind) {
    // Mode, kind and seed are handed over before loadScene, so they are in place when the game
    // scene starts.
    MenuScript::myGameType = mode;
    NextGame::Ask(kind, seed);
    if (MenuScript* menu = MenuScript::instance.get())
        if (engine::Object* cover = menu->loadingPage.get())
            cover->setActive(true);
    engine.loadScene(gameScene);
}

} // namespace

void StartDealtGame(engine::Engine& engine, Gametype mode, std::uint64_t seed, RecordKind kind) {
    MenuScript* menu = MenuScript::instance.get();
    engine::Object* tutorial = menu ? menu->howToPlayObj.get() : nullptr;
    if (tutorial && engine::SettingsStore::instance().getInt(SettingKeys::HowToPlay) == 0) {
        waitingDeal = Deal{mode, seed, kind};
        tutorial->setActive(true);
        return;
    }
    // Drops a deal left from an earlier request, so that a later Done cannot open it.
    waitingDeal.reset();
    OpenDealtGame(engine, mode, seed, kind);
}

bool StartWaitingDealtGame(engine::Engine& engine) {
    if (!waitingDeal)
        return false;
    // Copied first, because reset() destroys the stored value.
    const Deal deal = *waitingDeal;
    waitingDeal.reset();
    OpenDealtGame(engine, deal.mode, deal.seed, deal.kind);
    return true;
}

void ForgetWaitingDealtGame() {
    waitingDeal.reset();
}
