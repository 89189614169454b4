#include "platform/audio/AudioSystem.h"

#include "platform/audio/SilentAudioDevice.h"

#include <algorithm>
#include <deque>

namespace engine {

namespace {

// Enough for a whole game's sounds; older records are dropped so that a long session stays small.
constexpr std::size_t keptRecords = 4096;

// False before the state is made and again once it is torn down at exit.
bool stateAlive = false;

struct SystemState {
    SystemState() { stateAlive = true; }
    ~SystemState() { stateAlive = false; }
    SystemState(const SystemState&) = delete;
    SystemState& operator=(const SystemState&) = delete;

    std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
    float masterVolume = 1;
    double time = 0;
    std::deque<PlayRecord> history;
    std::uint64_t generation = 0;
};

SystemState& state() {
    static SystemState instance;
    return instance;
}

} // namespace

void AudioSystem::useDevice(std::unique_ptr<AudioDevice> device) {
    auto& system = state();
    // The old device's sounds end before the new device plays anything.
    system.device.reset();
    system.device = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
    system.device->setMasterVolume(system.masterVolume);
    ++system.generation;
}

std::uint64_t AudioSystem::deviceGeneration() {
    return state().generation;
}

AudioDevice& AudioSystem::device() {
    return *state().device;
}

bool AudioSystem::hasDevice() {
    return stateAlive;
}

void AudioSystem::setMasterVolume(float volume) {
    auto& system = state();
    // A NaN volume (a broken fade) reads as silence rather than passing through the clamp.
    system.masterVolume = volume >= 0 ? std::min(volume, 1.0f) : 0.0f;
    system.device->setMasterVolume(system.masterVolume);
}

float AudioSystem::masterVolume() {
    return state().masterVolume;
}

Voice AudioSystem::play(const AudioClip& clip, PlayKind kind, Playback playback, float volume) {
    auto& system = state();
    system.history.push_back(
        PlayRecord{clip.name, kind == PlayKind::OneShot, playback == Playback::Looping, volume, system.time});
    if (system.history.size() > keptRecords)
        system.history.pop_front();
    return system.device->start(clip, playback, volume);
}

std::vector<PlayRecord> AudioSystem::history() {
    const auto& kept = state().history;
    return {kept.begin(), kept.end()};
}

void AudioSystem::clearHistory() {
    state().history.clear();
}

void AudioSystem::update(double unscaledDelta) {
    auto& system = state();
    system.time += unscaledDelta;
    system.device->advance(unscaledDelta);
}

double AudioSystem::time() {
    return state().time;
}

} // namespace engine
