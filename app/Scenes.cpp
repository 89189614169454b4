#include "app/Scenes.h"

#include "rules/Gametype.h"
#include "platform/engine/Engine.h"
#include "saving/GameSaver.h"
#include "screens/MenuScript.h"
#include "screens/authoring/GameScene.h"
#include "screens/authoring/MenuScene.h"
#include "screens/authoring/PrivacyPageAuthoring.h"
#include "screens/authoring/ResumeOfferAuthoring.h"
#include "screens/authoring/StartupScene.h"

#include <algorithm>

namespace app {

namespace {

// `--mode` picks the game mode the game scene starts, in the order of `modeNames()`, which is the
// order of the Gametype values.
void applyMode(const Options& options) {
    if (!options.mode)
        return;
    const auto& names = modeNames();
    const auto found = std::find(names.begin(), names.end(), *options.mode);
    if (found != names.end())
        MenuScript::myGameType = static_cast<Gametype>(found - names.begin());
}

} // namespace

void registerScenes(engine::Engine& engine, const Options& options) {
    applyMode(options);
    engine.registerScene(0, buildStartupScene);
    engine.registerScene(1, [](engine::Object& root) {
        buildMenuScene(root);
        addResumeOffer(root);
        addPrivacyEntry(root);
    });
    engine.registerScene(2, [](engine::Object& root) {
        buildGameScene(root);
        root.createChild("GameSaver").addComponent<GameSaver>();
        addGamePrivacy(root);
    });
}

} // namespace app
