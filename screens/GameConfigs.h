#pragma once

#include "platform/engine/Component.h"

// The start-up scene's controller. When the scene starts it keeps its own object across scene loads and, 3 s
// later, loads the menu. Its object then lives until the process ends. A start-up scene loaded again loads
// the menu the same way; its controller stays in the scene and goes with it, as the first one is kept.
class GameConfigs : public engine::Component {
public:
    // Logs "Load menu scene" and loads scene 1. Run only by the start-up delayed call.
    void LoadMenu();

protected:
    void start() override;

private:
    // The controller whose object is kept for the run.
    static engine::WeakRef<GameConfigs> kept;
};
