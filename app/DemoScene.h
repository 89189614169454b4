#pragma once

namespace engine {
class Object;
}

namespace app {

// The engine's showcase, until the game's own screens take the build indices: text, sprites, a
// button with press feedback and tweens, so that both backends can be seen working.
void buildDemoScene(engine::Object& root);

} // namespace app
