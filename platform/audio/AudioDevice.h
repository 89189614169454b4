#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <string>

namespace engine {

class AudioSystem;

// A sound started on a device. It can be asked about and stopped after it ended or after its
// channel went to another sound: the serial, unique for the process, tells the sounds apart.
struct Voice {
    int channel = -1;
    std::uint64_t serial = 0;

    bool valid() const { return channel >= 0; }
};

enum class Playback { Once, Looping };

// Where sounds play: SDL_mixer on a sound card, or nothing at all (headless runs and tests).
// Volumes are 0..1; a voice's volume is multiplied by the master volume.
class AudioDevice {
public:
    // Both devices mix this many sounds at once; a play finding every channel busy is dropped.
    static constexpr int channelCount = 32;

    virtual ~AudioDevice() = default;

    virtual void stop(Voice voice) = 0;
    virtual void stopAll() = 0;
    virtual bool isPlaying(Voice voice) const = 0;
    virtual void setVolume(Voice voice, float volume) = 0;
    virtual void setMasterVolume(float volume) = 0;
    // The unscaled seconds since the previous call, for devices that keep their own clock.
    virtual void advance(double /*unscaledDelta*/) {}
    // A short description for log lines and the automation output.
    virtual std::string description() const = 0;

protected:
    friend class AudioSystem;

    // Starts `clip`; an invalid voice when it cannot play. Plays go through `AudioSystem::play`,
    // which records them.
    virtual Voice start(const AudioClip& clip, Playback playback, float volume) = 0;

    // A serial that no voice of any device had before.
    static std::uint64_t nextSerial();
};

} // namespace engine
