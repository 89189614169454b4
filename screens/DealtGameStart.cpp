/*
 * Hands a mode, seed and record kind to the game scene through shared static state, which is
 * therefore set before the scene load is requested; the loading cover is optional.
 */
#include "screens/DealtGameStart.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "records/NextGame.h"
#include "screens/MenuScript.h"

namespace {
constexpr int gameScene = 2;
}

void StartDealtGame(engine::Engine& engine, Gametype mode, std::uint64_t seed, RecordKind kind) {
    MenuScript::myGameType = mode;
    NextGame::Ask(kind, seed);
    if (MenuScript* menu = MenuScript::instance.get())
        if (engine::Object* cover = menu->loadingPage.get())
            cover->setActive(true);
    engine.loadScene(gameScene);
}
