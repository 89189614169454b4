/*
 * Starts, tracks and stops the sounds of one object on the audio system's current device. The main
 * clip has a single slot and one-shots a list; each entry keeps its voice, the volume last sent
 * and the device generation it started under. Updates drop entries that ended or belong to a
 * former device, then pass on volume changes. Disabling or destroying the source stops everything
 * it tracks.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Object.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

AudioSource::~AudioSource() {
    // At exit the audio system's state may be torn down before this source, and then there is no
    // device left to call.
    if (AudioSystem::hasDevice())
        stop();
}

void AudioSource::play() {
    // The old clip stops before the checks, so playing with no clip set, or while hidden, still
    // silences it.
    AudioSystem::device().stop(clip_.voice);
    clip_ = {};
    if (!clip || !canPlay(*clip))
        return;
    const float startVolume = volumeFor(1);
    clip_ = Playing{
        AudioSystem::play(*clip, PlayKind::Clip, loop ? Playback::Looping : Playback::Once, startVolume), 1,
        startVolume, loop, AudioSystem::deviceGeneration()};
}

void AudioSource::setClipAndPlay(AudioClipRef newClip) {
    clip = std::move(newClip);
    play();
}

void AudioSource::playOneShot(const AudioClipRef& oneShotClip, float volumeScale) {
    if (!oneShotClip || !canPlay(*oneShotClip))
        return;
    auto& device = AudioSystem::device();
    // Finished one-shots are dropped here as well as in the update, so the list stays short when
    // many start between two updates.
    std::erase_if(oneShots_, [&device](const Playing& sound) { return !device.isPlaying(sound.voice); });
    const float startVolume = volumeFor(volumeScale);
    const Voice voice = AudioSystem::play(*oneShotClip, PlayKind::OneShot, Playback::Once, startVolume);
    // An invalid voice means the device could not play the sound, so there is nothing to track.
    if (voice.valid())
        oneShots_.push_back(Playing{voice, volumeScale, startVolume, false, AudioSystem::deviceGeneration()});
}

void AudioSource::stop() {
    auto& device = AudioSystem::device();
    device.stop(clip_.voice);
    clip_ = {};
    for (const auto& sound : oneShots_)
        device.stop(sound.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return AudioSystem::device().isPlaying(clip_.voice);
}

nlohmann::json AudioSource::inspect() const {
    return {{"clip", clip ? nlohmann::json(clip->name) : nlohmann::json(nullptr)},
            {"playing", isPlaying()},
            {"loop", loop},
            {"volume", volume},
            {"mute", mute}};
}

void AudioSource::onEnable() {
    if (playOnEnable)
        play();
}

void AudioSource::update() {
    // A source that plays nothing has nothing to look after.
    if (oneShots_.empty() && !clip_.voice.valid())
        return;
    // After a change of device the old voices are gone; a looping clip starts again.
    const std::uint64_t generation = AudioSystem::deviceGeneration();
    // Voices of another generation go first, because the current device cannot answer for sounds
    // it never started.
    std::erase_if(oneShots_,
                  [generation](const Playing& sound) { return sound.deviceGeneration != generation; });
    if (clip_.voice.valid() && clip_.deviceGeneration != generation) {
        // Copied before the slot is cleared, which resets the flag.
        const bool wasLooping = clip_.looping;
        clip_ = {};
        if (wasLooping)
            play();
    }
    auto& device = AudioSystem::device();
    std::erase_if(oneShots_, [&device](const Playing& sound) { return !device.isPlaying(sound.voice); });
    refreshVolume(clip_);
    for (auto& sound : oneShots_)
        refreshVolume(sound);
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

bool AudioSource::canPlay(const AudioClip& played) const {
    if (isActiveAndEnabled())
        return true;
    Log::warning(
        fmt::format("audio: \"{}\" not played: the source on '{}' is hidden", played.name, object().name()));
    return false;
}

float AudioSource::volumeFor(float volumeScale) const {
    // Written so that a NaN volume reads as silence.
    const float scaled = volume * volumeScale;
    // Volume 0.8 with scale 0.5 gives 0.4; with scale 2 the product 1.6 is capped at 1.
    return mute || !(scaled > 0) ? 0.0f : std::min(scaled, 1.0f);
}

void AudioSource::refreshVolume(Playing& sound) const {
    const float wanted = volumeFor(sound.volumeScale);
    // Exact comparison works because the wanted volume is never NaN, so the device is called only
    // when the value changes.
    if (wanted == sound.appliedVolume || !sound.voice.valid())
        return;
    AudioSystem::device().setVolume(sound.voice, wanted);
    sound.appliedVolume = wanted;
}

} // namespace engine
