#pragma once

namespace engine {
class Object;
}

// Builds the start-up screen (build index 0) under `root`: the stretched background, the title art and a
// loading bar inside a 9:16 frame fitted to the screen, the scene's AudioManager, the top-level
// "GameConfigs" object whose controller keeps it for the whole run and loads the menu 3 s later, and
// the top-level "Services" object holding the service and advert components that live for the whole run.
void buildStartupScene(engine::Object& root);
