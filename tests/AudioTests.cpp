#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

using engine::AudioClip;
using engine::AudioLibrary;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Log;

// The parts of a WAV file a test may want to bend.
struct WavShape {
    std::uint32_t sampleRate = 22050;
    std::uint16_t channels = 1;
    std::uint16_t bitsPerSample = 16;
    std::uint32_t frames = 0;
    // An odd-sized chunk between the format and the data, as editors write them.
    bool extraChunk = false;
    // The size the data chunk claims, when it differs from what the file holds.
    std::uint32_t claimedDataBytes = 0;
};

void putLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index)
        out.put(static_cast<char>((value >> (8 * index)) & 0xffu));
}

// Writes a WAV file of silence (a quiet tone is not needed: nothing listens).
void writeWav(const std::filesystem::path& path, const WavShape& shape) {
    const std::uint32_t frameBytes = shape.channels * (shape.bitsPerSample / 8u);
    const std::uint32_t dataBytes = shape.frames * frameBytes;
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + dataBytes + (shape.extraChunk ? 12 : 0), 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, shape.channels, 2);
    putLittleEndian(out, shape.sampleRate, 4);
    putLittleEndian(out, shape.sampleRate * frameBytes, 4);
    putLittleEndian(out, frameBytes, 2);
    putLittleEndian(out, shape.bitsPerSample, 2);
    if (shape.extraChunk) {
        out.write("LIST", 4);
        putLittleEndian(out, 3, 4);
        out.write("abc\0", 4); // three bytes and the pad byte
    }
    out.write("data", 4);
    putLittleEndian(out, shape.claimedDataBytes ? shape.claimedDataBytes : dataBytes, 4);
    const std::string samples(dataBytes, '\0');
    out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
}

std::filesystem::path freshFolder(const std::string& name) {
    static int made = 0;
    auto folder = std::filesystem::temp_directory_path() /
                  ("bingo-audio-" + std::to_string(getpid()) + "-" + std::to_string(++made) + "-" + name);
    std::filesystem::create_directories(folder);
    return folder;
}

std::size_t warningsMentioning(std::string_view fragment) {
    std::size_t count = 0;
    for (const auto& line : Log::recentLines())
        if (line.level == Log::Level::Warning && line.text.find(fragment) != std::string::npos)
            ++count;
    return count;
}

TEST(WavDuration, ReadsTheDurationFromTheHeader) {
    const auto folder = freshFolder("durations");
    struct Case {
        const char* label;
        WavShape shape;
        double seconds;
    };
    const Case cases[] = {
        {"mono 16-bit", {.sampleRate = 22050, .frames = 11025}, 0.5},
        {"stereo 16-bit", {.sampleRate = 44100, .channels = 2, .frames = 44100}, 1.0},
        {"mono 8-bit", {.sampleRate = 8000, .bitsPerSample = 8, .frames = 2000}, 0.25},
        {"odd chunk before the data", {.sampleRate = 44100, .frames = 4410, .extraChunk = true}, 0.1},
        {"data size past the end of the file",
         {.sampleRate = 1000, .frames = 500, .claimedDataBytes = 0xffffffffu},
         0.5},
        {"no samples", {.frames = 0}, 0.0},
    };
    for (const auto& item : cases) {
        const auto path = folder / (std::string(item.label) + ".wav");
        writeWav(path, item.shape);
        const auto duration = AudioClip::readWavDuration(path);
        ASSERT_TRUE(duration.has_value()) << item.label;
        EXPECT_NEAR(*duration, item.seconds, 1e-9) << item.label;
    }
    std::filesystem::remove_all(folder);
}

TEST(WavDuration, RejectsWhatIsNotAWavFile) {
    const auto folder = freshFolder("broken");
    writeWav(folder / "whole.wav", {.frames = 100});
    std::ifstream whole(folder / "whole.wav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());

    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "not a sound at all, just some text that is long enough"},
        {"cut inside the format chunk", bytes.substr(0, 24)},
        {"cut before the data chunk", bytes.substr(0, 36)},
        {"not WAVE", bytes.substr(0, 8) + "AVI " + bytes.substr(12)},
    };
    for (const auto& [label, content] : cases) {
        const auto path = folder / (std::string(label) + ".wav");
        std::ofstream(path, std::ios::binary) << content;
        EXPECT_FALSE(AudioClip::readWavDuration(path).has_value()) << label;
    }
    EXPECT_FALSE(AudioClip::readWavDuration(folder / "missing.wav").has_value());
    std::filesystem::remove_all(folder);
}

// One Ogg page: the header (granule position at 6, segment count at 26), one segment, the body.
std::string oggPage(std::uint64_t granule, const std::string& body) {
    std::string page = "OggS";
    page += '\0';
    page += '\0';
    for (int index = 0; index < 8; ++index)
        page += static_cast<char>((granule >> (8 * index)) & 0xffu);
    page += std::string(12, '\0'); // serial, sequence, checksum: not read
    page += '\1';
    page += static_cast<char>(body.size());
    return page + body;
}

// A Vorbis identification header at `rate`, as the first packet of a stream carries it.
std::string vorbisIdentification(std::uint32_t rate) {
    std::string packet = "\1vorbis";
    packet += std::string(4, '\0'); // version
    packet += '\1';                 // channels
    for (int index = 0; index < 4; ++index)
        packet += static_cast<char>((rate >> (8 * index)) & 0xffu);
    return packet + std::string(14, '\0');
}

TEST(OggDuration, ReadsTheLastGranuleOverTheRate) {
    const auto folder = freshFolder("ogg");
    const std::uint64_t unfinished = ~std::uint64_t{0};
    const std::string head = oggPage(0, vorbisIdentification(22050));
    const std::pair<const char*, std::string> readable[] = {
        {"half a second", head + oggPage(4000, "audio") + oggPage(11025, "audio")},
        // A last page on which no packet ends carries no position: the page before counts.
        {"unfinished last page", head + oggPage(11025, "audio") + oggPage(unfinished, "more")},
        // Audio bytes that happen to spell the page marker are not a page header.
        {"marker inside the audio",
         head + oggPage(11025, "audio") + oggPage(unfinished, "OggS" + std::string(24, '\7'))},
    };
    for (const auto& [label, bytes] : readable) {
        const auto path = folder / (std::string(label) + ".ogg");
        std::ofstream(path, std::ios::binary) << bytes;
        const auto duration = AudioClip::readOggDuration(path);
        ASSERT_TRUE(duration.has_value()) << label;
        EXPECT_NEAR(*duration, 0.5, 1e-9) << label;
    }
    const std::pair<const char*, std::string> unreadable[] = {
        {"empty", ""},
        {"a WAV file", "RIFF\0\0\0\0WAVEfmt "},
        {"not Vorbis", oggPage(0, "OpusHead" + std::string(11, '\0')) + oggPage(960, "audio")},
        {"rate zero", oggPage(0, vorbisIdentification(0)) + oggPage(11025, "audio")},
        {"cut inside the first page", head.substr(0, 20)},
    };
    for (const auto& [label, bytes] : unreadable) {
        const auto path = folder / (std::string(label) + ".ogg");
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_FALSE(AudioClip::readOggDuration(path).has_value()) << label;
    }
    EXPECT_FALSE(AudioClip::readOggDuration(folder / "missing.ogg").has_value());
    std::filesystem::remove_all(folder);
}

// Clips in a temporary folder, a silent device, an engine with one speaker object.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = freshFolder("clips");
        writeWav(folder_ / "short.wav", {.sampleRate = 22050, .frames = 11025}); // 0.5 s
        writeWav(folder_ / "long.wav", {.sampleRate = 22050, .frames = 44100});  // 2 s
        AudioLibrary::setSearchPaths({folder_});
        auto device = std::make_unique<engine::SilentAudioDevice>();
        silent_ = device.get();
        AudioSystem::useDevice(std::move(device));
        AudioSystem::setMasterVolume(1);
        AudioSystem::clearHistory();
        Log::clearRecent();
    }

    void TearDown() override {
        AudioSystem::useDevice(nullptr);
        AudioLibrary::setSearchPaths(AudioLibrary::defaultSearchPaths());
        std::filesystem::remove_all(folder_);
    }

    AudioSource& addSource(const std::string& name = "Speaker") {
        return world_.sceneRoot().createChild(name).addComponent<AudioSource>();
    }

    std::filesystem::path folder_;
    engine::SilentAudioDevice* silent_ = nullptr;
    engine::Engine world_;
};

TEST_F(AudioTest, LibraryFindsClipsInSearchOrderAndCachesThem) {
    const auto second = freshFolder("second");
    writeWav(second / "short.wav", {.sampleRate = 22050, .frames = 22050});
    writeWav(second / "only.wav", {.sampleRate = 22050, .frames = 2205});
    AudioLibrary::setSearchPaths({folder_, second});

    const auto shadowed = AudioLibrary::clip("short");
    ASSERT_NE(shadowed, nullptr);
    EXPECT_EQ(shadowed->name, "short");
    EXPECT_EQ(shadowed->path, folder_ / "short.wav");
    EXPECT_NEAR(shadowed->durationSeconds, 0.5, 1e-9);
    EXPECT_EQ(AudioLibrary::clip("short"), shadowed);
    ASSERT_NE(AudioLibrary::clip("only"), nullptr);
    EXPECT_NEAR(AudioLibrary::clip("only")->durationSeconds, 0.1, 1e-9);
    std::filesystem::remove_all(second);
}

// The browser build ships Ogg Vorbis; a folder holding both formats of a name plays the WAV.
TEST_F(AudioTest, LibraryFindsOggClipsWhereNoWavIs) {
    std::ofstream(folder_ / "call.ogg", std::ios::binary)
        << oggPage(0, vorbisIdentification(44100)) + oggPage(44100 * 3, "audio");
    std::ofstream(folder_ / "short.ogg", std::ios::binary)
        << oggPage(0, vorbisIdentification(44100)) + oggPage(44100 * 3, "audio");

    const auto call = AudioLibrary::clip("call");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->path, folder_ / "call.ogg");
    EXPECT_NEAR(call->durationSeconds, 3.0, 1e-9);
    ASSERT_NE(AudioLibrary::clip("short"), nullptr);
    EXPECT_EQ(AudioLibrary::clip("short")->path, folder_ / "short.wav");

    std::ofstream(folder_ / "broken.ogg") << "OggS and nothing a decoder could use";
    EXPECT_EQ(AudioLibrary::clip("broken"), nullptr);
    EXPECT_EQ(warningsMentioning("broken.ogg is not a readable Ogg Vorbis file"), 1u);
}

TEST_F(AudioTest, MissingClipWarnsOnceAndPlaysNothing) {
    EXPECT_EQ(AudioLibrary::clip("noSuchSound"), nullptr);
    EXPECT_EQ(AudioLibrary::clip("noSuchSound"), nullptr);
    EXPECT_EQ(warningsMentioning("noSuchSound"), 1u);

    std::ofstream(folder_ / "garbled.wav") << "RIFF but nothing more";
    EXPECT_EQ(AudioLibrary::clip("garbled"), nullptr);
    EXPECT_EQ(warningsMentioning("garbled"), 1u);

    auto& source = addSource();
    source.setClipAndPlay(AudioLibrary::clip("noSuchSound"));
    source.playOneShot(nullptr);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(AudioSystem::history().empty());
}

TEST_F(AudioTest, HistoryRecordsEveryPlay) {
    auto& source = addSource();
    source.volume = 0.8f;
    source.loop = true;
    AudioSystem::update(1.25);
    const double playedAt = AudioSystem::time();
    source.setClipAndPlay(AudioLibrary::clip("long"));
    source.playOneShot(AudioLibrary::clip("short"), 0.5f);
    source.mute = true;
    source.playOneShot(AudioLibrary::clip("short"));

    const auto history = AudioSystem::history();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].clip, "long");
    EXPECT_FALSE(history[0].oneShot);
    EXPECT_TRUE(history[0].loop);
    EXPECT_FLOAT_EQ(history[0].volume, 0.8f);
    EXPECT_DOUBLE_EQ(history[0].time, playedAt);
    EXPECT_EQ(history[1].clip, "short");
    EXPECT_TRUE(history[1].oneShot);
    EXPECT_FALSE(history[1].loop);
    EXPECT_FLOAT_EQ(history[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(history[2].volume, 0.0f);

    AudioSystem::clearHistory();
    EXPECT_TRUE(AudioSystem::history().empty());
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndStopEndsBoth) {
    auto& source = addSource();
    source.setClipAndPlay(AudioLibrary::clip("long"));
    source.playOneShot(AudioLibrary::clip("short"));
    source.playOneShot(AudioLibrary::clip("short"));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(silent_->sounding().size(), 3u);

    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(silent_->sounding().empty());
}

TEST_F(AudioTest, PlayReplacesTheSourcesOwnClipOnly) {
    auto& source = addSource("Music");
    auto& other = addSource("Effects");
    other.setClipAndPlay(AudioLibrary::clip("long"));
    source.clip = AudioLibrary::clip("long");
    // Far more plays than there are channels: each one must end the one before.
    for (int play = 0; play < 3 * engine::AudioDevice::channelCount; ++play)
        source.play();
    source.setClipAndPlay(AudioLibrary::clip("short"));

    ASSERT_EQ(silent_->sounding().size(), 2u);
    EXPECT_TRUE(other.isPlaying());
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.inspect()["clip"], "short");
}

TEST_F(AudioTest, SilentClipsEndAfterTheirDurationAndLoopsNever) {
    auto& once = addSource("Once");
    auto& looping = addSource("Looping");
    looping.loop = true;
    once.setClipAndPlay(AudioLibrary::clip("short"));
    looping.setClipAndPlay(AudioLibrary::clip("short"));

    AudioSystem::update(0.25);
    AudioSystem::update(0.24);
    EXPECT_TRUE(once.isPlaying());
    AudioSystem::update(0.01);
    EXPECT_FALSE(once.isPlaying());
    AudioSystem::update(60);
    EXPECT_TRUE(looping.isPlaying());
}

TEST_F(AudioTest, ALoopingClipCarriesOnWhenTheDeviceChanges) {
    auto& music = addSource("Music");
    music.loop = true;
    music.setClipAndPlay(AudioLibrary::clip("long"));
    auto& effects = addSource("Effects");
    effects.setClipAndPlay(AudioLibrary::clip("long"));
    effects.playOneShot(AudioLibrary::clip("short"));
    world_.runFrame(1.0 / 60);

    // The app opens the real device after its first frame.
    AudioSystem::useDevice(std::make_unique<engine::SilentAudioDevice>());
    world_.runFrame(1.0 / 60);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(effects.isPlaying()) << "a clip played once ends with its device";
    ASSERT_FALSE(AudioSystem::history().empty());
    EXPECT_EQ(AudioSystem::history().back().clip, "long");
    EXPECT_TRUE(AudioSystem::history().back().loop);
}

TEST_F(AudioTest, HidingOrDestroyingTheObjectStopsItsSounds) {
    auto& hidden = addSource("Hidden");
    auto& destroyed = addSource("Destroyed");
    for (auto* source : {&hidden, &destroyed}) {
        source->loop = true;
        source->setClipAndPlay(AudioLibrary::clip("long"));
        source->playOneShot(AudioLibrary::clip("short"));
    }
    hidden.object().setActive(false);
    destroyed.object().destroy();
    EXPECT_FALSE(hidden.isPlaying());
    EXPECT_TRUE(silent_->sounding().empty());

    // A hidden source plays nothing and says why.
    AudioSystem::clearHistory();
    hidden.play();
    hidden.playOneShot(AudioLibrary::clip("short"));
    EXPECT_TRUE(AudioSystem::history().empty());
    EXPECT_EQ(warningsMentioning("Hidden"), 2u);
}

TEST_F(AudioTest, AnEngineTakesItsSoundsWithItWhenItGoes) {
    auto other = std::make_unique<engine::Engine>();
    auto& music = other->keptRoot().createChild("Music").addComponent<AudioSource>();
    music.loop = true;
    music.setClipAndPlay(AudioLibrary::clip("long"));
    other.reset();
    EXPECT_TRUE(silent_->sounding().empty());
}

TEST_F(AudioTest, PlayOnEnablePlaysEachTimeTheObjectIsShown) {
    auto& object = world_.sceneRoot().createChild("Jingle");
    object.setActive(false);
    auto& source = object.addComponent<AudioSource>();
    source.clip = AudioLibrary::clip("short");
    source.playOnEnable = true;
    EXPECT_TRUE(AudioSystem::history().empty());

    object.setActive(true);
    EXPECT_TRUE(source.isPlaying());
    object.setActive(false);
    object.setActive(true);
    EXPECT_EQ(AudioSystem::history().size(), 2u);
}

TEST_F(AudioTest, VolumeAndMuteReachPlayingSoundsOnTheNextUpdate) {
    auto& source = addSource();
    source.volume = 0.5f;
    source.setClipAndPlay(AudioLibrary::clip("long"));
    source.playOneShot(AudioLibrary::clip("long"), 0.5f);

    source.volume = 1;
    world_.runFrame(1.0 / 60);
    ASSERT_EQ(silent_->sounding().size(), 2u);
    EXPECT_FLOAT_EQ(silent_->sounding()[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(silent_->sounding()[1].volume, 0.5f);

    source.mute = true;
    world_.runFrame(1.0 / 60);
    for (const auto& sound : silent_->sounding())
        EXPECT_FLOAT_EQ(sound.volume, 0.0f);
    EXPECT_EQ(source.inspect(),
              (nlohmann::json{
                  {"clip", "long"}, {"playing", true}, {"loop", false}, {"volume", 1.0}, {"mute", true}}));
}

TEST_F(AudioTest, MasterVolumeIsClampedAndCarriedToANewDevice) {
    const std::pair<float, float> cases[] = {{0.5f, 0.5f},
                                             {-0.5f, 0.0f},
                                             {1.5f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {0.0f, 0.0f}};
    for (const auto& [requested, expected] : cases) {
        AudioSystem::setMasterVolume(requested);
        EXPECT_FLOAT_EQ(AudioSystem::masterVolume(), expected) << requested;
        EXPECT_FLOAT_EQ(silent_->masterVolume(), expected) << requested;
    }
    AudioSystem::setMasterVolume(0.25f);
    auto replacement = std::make_unique<engine::SilentAudioDevice>();
    auto* next = replacement.get();
    AudioSystem::useDevice(std::move(replacement));
    EXPECT_FLOAT_EQ(next->masterVolume(), 0.25f);
}

// The real mixer, on SDL's dummy driver (the test environment sets SDL_AUDIODRIVER=dummy).
TEST_F(AudioTest, MixerDevicePlaysAndStopsOnTheDummyDriver) {
    AudioSystem::useDevice(engine::MixerAudioDevice::open());
    ASSERT_NE(dynamic_cast<engine::MixerAudioDevice*>(&AudioSystem::device()), nullptr);
    EXPECT_NE(AudioSystem::device().description().find("dummy"), std::string::npos);

    auto& source = addSource();
    source.loop = true;
    source.setClipAndPlay(AudioLibrary::clip("long"));
    source.playOneShot(AudioLibrary::clip("short"));
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(AudioSystem::history().size(), 2u);
    AudioSystem::setMasterVolume(0);
    source.volume = 0.3f;
    world_.runFrame(1.0 / 60);
    EXPECT_TRUE(source.isPlaying());

    source.stop();
    EXPECT_FALSE(source.isPlaying());

    // A clip whose file the mixer cannot decode plays nothing but is still recorded.
    writeWav(folder_ / "odd.wav", {.sampleRate = 22050, .bitsPerSample = 12, .frames = 100});
    auto odd = std::make_shared<const AudioClip>(AudioClip{"odd", folder_ / "odd.wav", 0.1});
    source.setClipAndPlay(odd);
    source.setClipAndPlay(odd);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(warningsMentioning("odd.wav"), 1u);
}

// A long loop (the music) is streamed from its file rather than decoded whole; one at a time.
TEST_F(AudioTest, MixerDeviceStreamsLongLoopsOneAtATime) {
    AudioSystem::useDevice(engine::MixerAudioDevice::open());
    writeWav(folder_ / "music.wav", {.sampleRate = 22050, .frames = 22050 * 12});
    auto music = std::make_shared<const AudioClip>(AudioClip{"music", folder_ / "music.wav", 12.0});
    auto& first = addSource();
    auto& second = addSource();
    first.loop = true;
    second.loop = true;

    first.setClipAndPlay(music);
    EXPECT_TRUE(first.isPlaying());
    first.volume = 0.5f;
    AudioSystem::setMasterVolume(0.5f);
    world_.runFrame(1.0 / 60);
    EXPECT_TRUE(first.isPlaying());
    // The same file played once is decoded like any other sound, beside the stream.
    first.playOneShot(music);
    EXPECT_EQ(AudioSystem::history().size(), 2u);

    second.setClipAndPlay(music);
    EXPECT_TRUE(second.isPlaying());
    EXPECT_FALSE(first.isPlaying()) << "the second stream took the first one's place";
    first.stop(); // stopping a replaced stream leaves the playing one alone
    EXPECT_TRUE(second.isPlaying());
    second.stop();
    EXPECT_FALSE(second.isPlaying());

    // A file that cannot be streamed plays nothing, with a warning.
    auto missing = std::make_shared<const AudioClip>(AudioClip{"gone", folder_ / "gone.wav", 12.0});
    second.setClipAndPlay(missing);
    EXPECT_FALSE(second.isPlaying());
    EXPECT_EQ(warningsMentioning("gone.wav"), 1u);
}

TEST_F(AudioTest, MixerFallsBackToTheDummyDriverWhenNoDeviceOpens) {
    const std::string previous = std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "noSuchAudioDriver", 1);
    AudioSystem::useDevice(engine::MixerAudioDevice::open());
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);

    EXPECT_EQ(warningsMentioning("retrying with the dummy driver"), 1u);
    EXPECT_NE(AudioSystem::device().description().find("dummy"), std::string::npos);
    auto& source = addSource();
    source.setClipAndPlay(AudioLibrary::clip("long"));
    EXPECT_TRUE(source.isPlaying());
}

} // namespace
