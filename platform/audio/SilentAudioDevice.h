#pragma once

#include "platform/audio/AudioDevice.h"

#include <array>
#include <string>
#include <vector>

namespace engine {

// A device that makes no sound and needs no SDL, for headless runs and tests. It keeps the same
// channels as the mixer and a clock of its own (`advance`): a sound plays until its clip's duration
// has passed on that clock, a looping sound until it is stopped.
class SilentAudioDevice : public AudioDevice {
public:
    void stop(Voice voice) override;
    void stopAll() override;
    bool isPlaying(Voice voice) const override;
    void setVolume(Voice voice, float volume) override;
    void setMasterVolume(float volume) override { masterVolume_ = volume; }
    void advance(double unscaledDelta) override { now_ += unscaledDelta; }
    std::string description() const override { return "silent"; }

    // What would be heard now, channel by channel.
    struct Sounding {
        std::string clip;
        float volume = 0; // before the master volume
        bool looping = false;
    };
    std::vector<Sounding> sounding() const;
    float masterVolume() const { return masterVolume_; }

protected:
    Voice start(const AudioClip& clip, Playback playback, float volume) override;

private:
    struct Channel {
        std::string clip;
        std::uint64_t serial = 0;
        double startedAt = 0;
        double duration = 0;
        bool looping = false;
        bool stopped = true;
        float volume = 0;
    };

    const Channel* playingChannel(Voice voice) const;
    bool isSounding(const Channel& channel) const;

    std::array<Channel, channelCount> channels_{};
    double now_ = 0;
    float masterVolume_ = 1;
};

} // namespace engine
