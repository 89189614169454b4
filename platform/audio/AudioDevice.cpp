#include "platform/audio/AudioDevice.h"

namespace engine {

std::uint64_t AudioDevice::nextSerial() {
    // Audio calls are made on the main thread only.
    static std::uint64_t last = 0;
    return ++last;
}

} // namespace engine
