#include "platform/audio/MixerAudioDevice.h"

#include "platform/audio/AudioDrivers.h"
#include "platform/audio/MixerLibrary.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fmt/format.h>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr int outputFrequency = 44100;
// The game's sounds are all mono: a mono output holds their samples at half the memory of stereo.
constexpr int outputChannels = 1;
// Decoded samples kept for sounds that are not playing; the least recently started go first. Half a
// megabyte keeps the short effects a game repeats (about 340 KB together); a ball's call, 90 to
// 140 KB decoded, plays once a game: keeping a megabyte of them held a window's peak 1.5 MB higher.
constexpr std::size_t keptSampleBytes = std::size_t{512} << 10;
// About 46 ms of latency, SDL_mixer's usual size. The mixer's thread wakes for every chunk as
// long as the device is open, silent or not: at 1024 frames those wakes alone cost 0.14% of a
// core on a screen at rest, at 2048 half as much.
constexpr int chunkFrames = 2048;
// A looping sound at least this long (the background music) is streamed from its file instead of
// decoded whole: the music would hold about 2 MB of samples for as long as it plays.
constexpr double streamedSeconds = 10;
// The channel number of the streamed sound's voices, past the mixer's own channels.
constexpr int streamChannel = AudioDevice::channelCount;

const char* currentDriver() {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "none";
}

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

const MixerLibrary& mix() {
    std::string unused;
    return *MixerLibrary::load(unused);
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { mix().FreeChunk(chunk); }
};

struct MusicDeleter {
    void operator()(Mix_Music* music) const { mix().FreeMusic(music); }
};

// Opens SDL's audio subsystem and the mixer on the driver SDL picks; on failure leaves both closed
// and returns the reason.
std::optional<std::string> openOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string(SDL_GetError());
    if (mix().OpenAudio(outputFrequency, MIX_DEFAULT_FORMAT, outputChannels, chunkFrames) != 0) {
        std::string reason = SDL_GetError();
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

} // namespace

struct MixerAudioDevice::State {
    // The serial of the voice each channel plays or last played.
    std::array<std::uint64_t, channelCount> serials{};
    // Loaded samples by file; a file that failed to load is kept as null, so it warns once.
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks;
    // Files in the order their sounds last started, the most recent first.
    std::list<std::string> recent;
    std::size_t bytes = 0;
    // The sound streamed from its file (SDL_mixer streams one at a time), its voice's serial and
    // its volume before the master volume, which SDL_mixer does not apply to a stream.
    std::unique_ptr<Mix_Music, MusicDeleter> stream;
    std::uint64_t streamSerial = 0;
    float streamVolume = 1;
    float masterVolume = 1;

    void applyStreamVolume() const { mix().VolumeMusic(mixerVolume(streamVolume * masterVolume)); }

    bool playing(const Mix_Chunk* chunk) const {
        for (int channel = 0; channel < channelCount; ++channel)
            if (mix().Playing(channel) && mix().GetChunk(channel) == chunk)
                return true;
        return false;
    }

    // Frees the samples of sounds not playing, least recently started first, until the kept
    // samples fit their budget.
    void trim() {
        for (auto file = recent.end(); bytes > keptSampleBytes && file != recent.begin();) {
            --file;
            auto found = chunks.find(*file);
            if (found == chunks.end() || !found->second || playing(found->second.get()))
                continue;
            bytes -= found->second->alen;
            chunks.erase(found);
            file = recent.erase(file);
        }
    }

    void touch(const std::string& file) {
        recent.remove(file);
        recent.push_front(file);
    }
};

std::unique_ptr<AudioDevice> MixerAudioDevice::open() {
    std::string problem;
    if (!MixerLibrary::load(problem)) {
        Log::warning(fmt::format("audio: no mixer ({}); running silent", problem));
        return std::make_unique<SilentAudioDevice>();
    }
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    std::optional<std::string> reason;
    if (asked && *asked) {
        // A driver named in the environment is SDL's to pick.
        reason = openOutput();
    } else {
        reason = "no sound server or sound card found";
        for (const std::string& driver : presentAudioDrivers())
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
    mix().AllocateChannels(channelCount);
    Log::info(fmt::format("audio: opened {} Hz, {} channels on the \"{}\" driver ({})", outputFrequency,
                          channelCount, currentDriver(), mix().file));
    return std::unique_ptr<AudioDevice>(new MixerAudioDevice(std::make_unique<State>()));
}

MixerAudioDevice::MixerAudioDevice(std::unique_ptr<State> state) : state_(std::move(state)) {}

MixerAudioDevice::~MixerAudioDevice() {
    mix().HaltChannel(-1);
    mix().HaltMusic();
    state_->stream.reset();
    state_->chunks.clear();
    mix().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Voice MixerAudioDevice::start(const AudioClip& clip, Playback playback, float volume) {
    if (playback == Playback::Looping && clip.durationSeconds >= streamedSeconds)
        return startStream(clip, volume);
    const std::string file = clip.path.string();
    auto found = state_->chunks.find(file);
    if (found == state_->chunks.end()) {
        std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(
            mix().LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1));
        if (!chunk)
            Log::warning(fmt::format("audio: cannot load {} ({})", file, SDL_GetError()));
        else
            state_->bytes += chunk->alen;
        found = state_->chunks.emplace(file, std::move(chunk)).first;
    }
    if (!found->second)
        return {};
    state_->touch(file);
    // The channel's volume is set before the sound starts, so no sample plays at the previous one.
    const int channel = mix().GroupAvailable(-1);
    if (channel < 0 || channel >= channelCount) {
        Log::warning(fmt::format("audio: every channel is busy; \"{}\" dropped", clip.name));
        return {};
    }
    mix().Volume(channel, mixerVolume(volume));
    if (mix().PlayChannelTimed(channel, found->second.get(), playback == Playback::Looping ? -1 : 0, -1) <
        0) {
        Log::warning(fmt::format("audio: cannot play \"{}\" ({})", clip.name, SDL_GetError()));
        return {};
    }
    const Voice voice{channel, nextSerial()};
    state_->serials[static_cast<std::size_t>(channel)] = voice.serial;
    state_->trim();
    return voice;
}

Voice MixerAudioDevice::startStream(const AudioClip& clip, float volume) {
    // A new stream replaces the one playing: its voice then reports that it stopped.
    mix().HaltMusic();
    state_->stream.reset(mix().LoadMUS(clip.path.string().c_str()));
    if (!state_->stream) {
        Log::warning(fmt::format("audio: cannot stream {} ({})", clip.path.string(), SDL_GetError()));
        return {};
    }
    state_->streamVolume = volume;
    state_->applyStreamVolume();
    if (mix().PlayMusic(state_->stream.get(), -1) < 0) {
        Log::warning(fmt::format("audio: cannot play \"{}\" ({})", clip.name, SDL_GetError()));
        return {};
    }
    state_->streamSerial = nextSerial();
    return Voice{streamChannel, state_->streamSerial};
}

bool MixerAudioDevice::owns(Voice voice) const {
    if (voice.channel == streamChannel)
        return voice.serial == state_->streamSerial;
    return voice.valid() && voice.channel < channelCount &&
           state_->serials[static_cast<std::size_t>(voice.channel)] == voice.serial;
}

void MixerAudioDevice::stop(Voice voice) {
    if (!owns(voice))
        return;
    if (voice.channel == streamChannel)
        mix().HaltMusic();
    else
        mix().HaltChannel(voice.channel);
}

void MixerAudioDevice::stopAll() {
    mix().HaltChannel(-1);
    mix().HaltMusic();
}

bool MixerAudioDevice::isPlaying(Voice voice) const {
    if (!owns(voice))
        return false;
    return voice.channel == streamChannel ? mix().PlayingMusic() != 0 : mix().Playing(voice.channel) != 0;
}

void MixerAudioDevice::setVolume(Voice voice, float volume) {
    if (!owns(voice))
        return;
    if (voice.channel == streamChannel) {
        state_->streamVolume = volume;
        state_->applyStreamVolume();
    } else {
        mix().Volume(voice.channel, mixerVolume(volume));
    }
}

void MixerAudioDevice::setMasterVolume(float volume) {
    mix().MasterVolume(mixerVolume(volume));
    state_->masterVolume = std::clamp(volume, 0.0f, 1.0f);
    state_->applyStreamVolume();
}

std::string MixerAudioDevice::description() const {
    return fmt::format("SDL_mixer on the \"{}\" driver", currentDriver());
}

} // namespace engine
