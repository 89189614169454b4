#pragma once

namespace engine {
class Object;
}

// Builds the start-up screen (build index 0) under `root`: the stretched background, the title art and a
// loading bar inside a 9:16 frame fitted to the screen, the scene's AudioManager, and the top-level
// "GameConfigs" object whose controller keeps it for the whole run and loads the menu 3 s later. The
// components that live for the whole run are added to that object.
void buildStartupScene(engine::Object& root);
