#include "app/Scenes.h"

#include "app/DemoScene.h"
#include "platform/engine/Engine.h"

namespace app {

void registerScenes(engine::Engine& engine, const Options& /*options*/) {
    engine.registerScene(0, buildDemoScene);
}

} // namespace app
