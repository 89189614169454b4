#pragma once

#include <string>
#include <vector>

namespace engine {

// The SDL audio drivers worth trying on this system, in order of preference. On a desktop only
// those whose sound server socket or device nodes exist (trying a driver that is not there can
// take a long time); in a browser SDL's own driver for the page's audio context.
std::vector<std::string> presentAudioDrivers();

} // namespace engine
