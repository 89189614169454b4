/*
 * Imitates playback with bookkeeping alone: starting a sound records its clip, start time and
 * duration in a channel, and whether it still sounds is worked out from the clock on each query.
 * Nothing is updated when a sound ends; its channel simply counts as free again. Voices carry the
 * channel's serial, so a handle to an earlier sound stops matching once the channel is reused.
 */
#include "platform/audio/SilentAudioDevice.h"

#include <algorithm>

namespace engine {

Voice SilentAudioDevice::start(const AudioClip& clip, Playback playback, float volume) {
    const auto free = std::find_if(channels_.begin(), channels_.end(),
                                   [this](const Channel& channel) { return !isSounding(channel); });
    // With all channels sounding, the new sound is dropped and no playing one is cut off.
    if (free == channels_.end())
        return {};
    *free = Channel{clip.name, nextSerial(), now_, clip.durationSeconds, playback == Playback::Looping,
                    false,     volume};
    return Voice{static_cast<int>(free - channels_.begin()), free->serial};
}

void SilentAudioDevice::stop(Voice voice) {
    if (playingChannel(voice))
        channels_[static_cast<std::size_t>(voice.channel)].stopped = true;
}

void SilentAudioDevice::stopAll() {
    for (auto& channel : channels_)
        channel.stopped = true;
}

bool SilentAudioDevice::isPlaying(Voice voice) const {
    return playingChannel(voice) != nullptr;
}

void SilentAudioDevice::setVolume(Voice voice, float volume) {
    if (playingChannel(voice))
        channels_[static_cast<std::size_t>(voice.channel)].volume = volume;
}

std::vector<SilentAudioDevice::Sounding> SilentAudioDevice::sounding() const {
    std::vector<Sounding> result;
    for (const auto& channel : channels_)
        if (isSounding(channel))
            result.push_back(Sounding{channel.clip, channel.volume, channel.looping});
    return result;
}

// Gives null for an invalid, finished or outdated voice, which makes `stop` and `setVolume` do
// nothing for it.
const SilentAudioDevice::Channel* SilentAudioDevice::playingChannel(Voice voice) const {
    if (!voice.valid() || voice.channel >= channelCount)
        return nullptr;
    const Channel& channel = channels_[static_cast<std::size_t>(voice.channel)];
    return channel.serial == voice.serial && isSounding(channel) ? &channel : nullptr;
}

bool SilentAudioDevice::isSounding(const Channel& channel) const {
    // A microsecond of slack, far below one sample, so that frame times adding up to the clip's
    // duration end it despite rounding.
    constexpr double slack = 1e-6;
    // A 0.5 second clip started at 2.0 sounds until the clock reaches 2.499999.
    return !channel.stopped && (channel.looping || now_ - channel.startedAt < channel.duration - slack);
}

} // namespace engine
