#pragma once

#include "platform/engine/Component.h"

// The start-up scene's controller. When the scene starts it keeps its own object across scene loads and, 3 s
// later, loads the menu. Its object then lives until the process ends; it is where the components that live
// for the whole run belong. Holds no data.
class GameConfigs : public engine::Component {
public:
    // Logs "Load menu scene" and loads scene 1. Run only by the start-up delayed call.
    void LoadMenu();

protected:
    void start() override;
};
