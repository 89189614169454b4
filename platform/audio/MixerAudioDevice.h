#pragma once

#include "platform/audio/AudioDevice.h"

#include <memory>

namespace engine {

// Plays through SDL_mixer: 44100 Hz mono (the game's sounds are mono), `channelCount` channels,
// each clip's samples loaded on its first play and kept while they fit a megabyte (the least
// recently started sound that is not playing goes first). A looping sound of ten seconds or more
// (the music) is streamed from its file instead, one at a time. Only one device may be open at a
// time (SDL_mixer's output is process-wide).
class MixerAudioDevice : public AudioDevice {
public:
    // Opens the sound output: on the driver SDL_AUDIODRIVER names, else on the first sound server
    // or card that is present (drivers whose socket or device nodes are missing are not tried).
    // When none opens (a machine without sound), it retries once on SDL's dummy driver, which
    // plays into nothing at real speed; when that fails too it returns a silent device. Each
    // fallback writes a warning line.
    static std::unique_ptr<AudioDevice> open();

    ~MixerAudioDevice() override;

    void stop(Voice voice) override;
    void stopAll() override;
    bool isPlaying(Voice voice) const override;
    void setVolume(Voice voice, float volume) override;
    void setMasterVolume(float volume) override;
    std::string description() const override;

protected:
    Voice start(const AudioClip& clip, Playback playback, float volume) override;

private:
    struct State;

    explicit MixerAudioDevice(std::unique_ptr<State> state);
    Voice startStream(const AudioClip& clip, float volume);
    bool owns(Voice voice) const;

    std::unique_ptr<State> state_;
};

} // namespace engine
