#include "platform/audio/AudioDrivers.h"

namespace engine {

// The page's audio context: it starts suspended and the page resumes it at the first touch or key,
// as browsers allow sound no sooner.
std::vector<std::string> presentAudioDrivers() {
    return {"emscripten"};
}

} // namespace engine
