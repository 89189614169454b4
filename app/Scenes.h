#pragma once

#include "app/CommandLine.h"

namespace engine {
class Engine;
}

namespace app {

// Registers every scene of the build with the engine, by build index.
void registerScenes(engine::Engine& engine, const Options& options);

} // namespace app
