#pragma once

#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PlayKind { Clip, OneShot };

// One sound the game asked for, as tests and the automation read it back.
struct PlayRecord {
    std::string clip;
    bool oneShot = false;
    bool loop = false;
    // The volume it started at, before the master volume (0 when its source was muted).
    float volume = 1;
    // `AudioSystem::time()` when it started.
    double time = 0;
};

// The process-wide audio: the device sounds play on (silent until the app picks one), the engine's
// master volume and the record of every play. Main thread only. The app calls `update` once a frame.
class AudioSystem {
public:
    // Replaces the device (a null one means silent); the master volume carries over. Sounds of the
    // previous device end with it.
    static void useDevice(std::unique_ptr<AudioDevice> device);
    static AudioDevice& device();
    // Counts `useDevice` calls: a voice started under another count belongs to a device gone.
    static std::uint64_t deviceGeneration();
    // True once a device is in use and until the process's exit tears the audio down, so that
    // whatever is destroyed during that exit can tell whether there is still a device to stop.
    static bool hasDevice();

    // Clamped to 0..1. The game turns it to 0 while an interstitial advert shows.
    static void setMasterVolume(float volume);
    static float masterVolume();

    // Starts `clip` on the device and records the play, whether or not the device could play it.
    static Voice play(const AudioClip& clip, PlayKind kind, Playback playback, float volume);

    // The latest plays, oldest first (a few thousand are kept).
    static std::vector<PlayRecord> history();
    static void clearHistory();

    // Advances the audio clock (and the silent device's) by the frame's unscaled duration.
    static void update(double unscaledDelta);
    // Unscaled seconds the audio clock has advanced since the process started.
    static double time();
};

} // namespace engine
