#include "platform/audio/AudioDrivers.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

namespace {

bool pathExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

// SDL's own order of preference, skipping the drivers whose server socket or device nodes are
// absent (a sound server that is not running, ALSA looking for a card).
std::vector<std::string> presentAudioDrivers() {
    std::vector<std::string> drivers;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path runtimeDir = runtime && *runtime ? runtime : "";
    if (std::getenv("PIPEWIRE_REMOTE") || (!runtimeDir.empty() && pathExists(runtimeDir / "pipewire-0")))
        drivers.emplace_back("pipewire");
    if (std::getenv("PULSE_SERVER") || (!runtimeDir.empty() && pathExists(runtimeDir / "pulse" / "native")))
        drivers.emplace_back("pulseaudio");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with("p")) {
            drivers.emplace_back("alsa");
            break;
        }
    }
    return drivers;
}

} // namespace engine
