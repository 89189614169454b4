#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/engine/Component.h"

#include <vector>

namespace engine {

// Plays sounds for its object: one clip at a time (`play`) plus any number of one-shots on top.
// Its sounds stop when the object is hidden or destroyed, and it plays nothing while hidden.
// Changes to `volume` and `mute` reach the sounds already playing in the next update. When the
// app changes the audio device (it opens the real one after the first frame), a looping clip
// carries on from its start on the new device; one-shots end with the old one.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    // 0..1, times the master volume.
    float volume = 1;
    bool mute = false;
    // Plays `clip` every time the source becomes active.
    bool playOnEnable = false;

    // Stops its sounds also when it goes without `onDestroy` (with its engine).
    ~AudioSource() override;

    // Stops the clip this source played before and plays `clip` (nothing when it is none).
    void play();
    void setClipAndPlay(AudioClipRef newClip);
    // Plays `oneShotClip` once at `volume` times `volumeScale`, leaving the current clip playing.
    void playOneShot(const AudioClipRef& oneShotClip, float volumeScale = 1);
    // Stops the clip and every one-shot of this source.
    void stop();
    // True while the clip started by `play` sounds; one-shots do not count.
    bool isPlaying() const;

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;
    void update() override;
    // Tidies finished one-shots and follows volume changes made by other frames' work.
    bool needsFrames() const override { return false; }
    void onDisable() override;
    void onDestroy() override;

private:
    struct Playing {
        Voice voice;
        float volumeScale = 1;
        float appliedVolume = 0;
        bool looping = false;
        std::uint64_t deviceGeneration = 0;
    };

    bool canPlay(const AudioClip& played) const;
    float volumeFor(float volumeScale) const;
    void refreshVolume(Playing& sound) const;

    Playing clip_;
    std::vector<Playing> oneShots_;
};

} // namespace engine
