#include "platform/audio/MixerAudioDevice.h"

#include "platform/audio/SilentAudioDevice.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr int outputFrequency = 44100;
constexpr int outputChannels = 2;
// About 23 ms of latency: short enough that a tap's click feels immediate.
constexpr int chunkFrames = 1024;

const char* currentDriver() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};

// Opens SDL's audio subsystem and the mixer on the driver SDL picks; on failure leaves both closed
// and returns the reason.
std::optional<std::string> openOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string(SDL_GetError());
    if (Mix_OpenAudio(outputFrequency, MIX_DEFAULT_FORMAT, outputChannels, chunkFrames) != 0) {
        std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    return std::nullopt;
}

// Opens the output on one named driver; the hint is dropped again at once, so that a later open
// chooses afresh.
std::optional<std::string> openOutputOn(const std::string& driver) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    auto reason = openOutput();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return reason;
}

bool pathExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// The sound drivers worth trying here, in SDL's own order of preference, skipping the ones whose
// server socket or device nodes are absent: trying a driver that is not there can take a long
// time (a sound server that is not running, ALSA looking for a card).
std::vector<std::string> presentDrivers() {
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

} // namespace

struct MixerAudioDevice::State {
    // The serial of the voice each channel plays or last played.
    std::array<std::uint64_t, channelCount> serials{};
    // Loaded samples by file; a file that failed to load is kept as null, so it warns once.
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks;
};

std::unique_ptr<AudioDevice> MixerAudioDevice::open() {
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    std::optional<std::string> reason;
    if (asked && *asked) {
        // A driver named in the environment is SDL's to pick.
        reason = openOutput();
    } else {
        reason = "no sound server or sound card found";
        for (const std::string& driver : presentDrivers())
            if (!(reason = openOutputOn(driver)))
                break;
    }
    if (reason) {
        Log::warning(fmt::format("audio: no sound device ({}); retrying with the dummy driver", *reason));
        auto dummyReason = openOutputOn("dummy");
        if (dummyReason) {
            Log::warning(
                fmt::format("audio: the dummy driver failed too ({}); running silent", *dummyReason));
            return std::make_unique<SilentAudioDevice>();
        }
    }
    Mix_AllocateChannels(channelCount);
    Log::info(fmt::format("audio: opened {} Hz, {} channels on the \"{}\" driver", outputFrequency,
                          channelCount, currentDriver()));
    return std::unique_ptr<AudioDevice>(new MixerAudioDevice(std::make_unique<State>()));
}

MixerAudioDevice::MixerAudioDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    state_->chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Voice MixerAudioDevice::start(const AudioClip& clip, Playback playback, float volume) {
    const std::string file = clip.path.string();
    auto found = state_->chunks.find(file);
    if (found == state_->chunks.end()) {
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(Mix_LoadWAV(file.c_str()));
        if (!chunk)
            Log::warning(fmt::format("audio: cannot load {} ({})", file, Mix_GetError()));
        found = state_->chunks.emplace(file, std::move(chunk)).first;
    }
    if (!found->second)
        return {};
    // The channel's volume is set before the sound starts, so no sample plays at the previous one.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= channelCount) {
        Log::warning(fmt::format("audio: every channel is busy; \"{}\" dropped", clip.name));
        return {};
    }
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, found->second.get(), playback == Playback::Looping ? -1 : 0) < 0) {
        Log::warning(fmt::format("audio: cannot play \"{}\" ({})", clip.name, Mix_GetError()));
        return {};
    }
    const Voice voice{channel, nextSerial()};
    state_->serials[static_cast<std::size_t>(channel)] = voice.serial;
    return voice;
}

bool MixerAudioDevice::owns(Voice voice) const {
    return voice.valid() && voice.channel < channelCount &&
           state_->serials[static_cast<std::size_t>(voice.channel)] == voice.serial;
}

void MixerAudioDevice::stop(Voice voice) {
    if (owns(voice))
        Mix_HaltChannel(voice.channel);
}

void MixerAudioDevice::stopAll() {
    Mix_HaltChannel(-1);
}

bool MixerAudioDevice::isPlaying(Voice voice) const {
    return owns(voice) && Mix_Playing(voice.channel) != 0;
}

void MixerAudioDevice::setVolume(Voice voice, float volume) {
    if (owns(voice))
        Mix_Volume(voice.channel, mixerVolume(volume));
}

void MixerAudioDevice::setMasterVolume(float volume) {
    Mix_MasterVolume(mixerVolume(volume));
}

std::string MixerAudioDevice::description() const {
    return fmt::format("SDL_mixer on the \"{}\" driver", currentDriver());
}

} // namespace engine
