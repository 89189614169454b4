// Writes the game's sound effects and its background music as 16-bit mono 44100 Hz WAV files into
// the folder named on the command line. The output is the same on every run: the only randomness
// is a fixed-seed generator for noise and sparkles.
//
// Every sound is a sum of notes. A note is one simple waveform (sine, triangle or a soft square)
// under an envelope, optionally gliding in pitch, through a gentle two-pole low-pass so that no
// sound is harsh. Effects are normalised to -3 dBFS peak, the music well below that.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr double twoPi = 2 * std::numbers::pi;

using Buffer = std::vector<float>;

// A small linear congruential generator: the same numbers on every platform and compiler.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t state_;
};

enum class Wave { Sine, Triangle, SoftSquare, Mellow, Noise };

double waveform(Wave wave, double phase, Random& random) {
    const double angle = twoPi * phase;
    switch (wave) {
    case Wave::Sine:
        return std::sin(angle);
    case Wave::Triangle:
        return 1 - 4 * std::abs(phase - std::floor(phase + 0.5));
    case Wave::SoftSquare:
        // A saturated sine: the warmth of a square without its hard edges.
        return std::tanh(2.5 * std::sin(angle)) / std::tanh(2.5);
    case Wave::Mellow:
        return 0.75 * std::sin(angle) + 0.25 * waveform(Wave::Triangle, phase, random);
    case Wave::Noise:
        return 2 * random.next() - 1;
    }
    return 0;
}

// A one-pole low-pass; two in a row give a gentle 12 dB per octave slope.
class LowPass {
public:
    explicit LowPass(double cutoff) : coefficient_(1 - std::exp(-twoPi * cutoff / sampleRate)) {}
    double process(double input) {
        first_ += coefficient_ * (input - first_);
        second_ += coefficient_ * (first_ - second_);
        return second_;
    }

private:
    double coefficient_;
    double first_ = 0;
    double second_ = 0;
};

// One sounding note. Times are in seconds; `length` includes the release.
struct Note {
    double start = 0;
    double length = 0.1;
    double frequency = 440;
    // The frequency at the end of the note, reached on an exponential glide; 0 holds the pitch.
    double glideTo = 0;
    Wave wave = Wave::Sine;
    double gain = 1;
    double attack = 0.005;
    // The time constant of an exponential decay after the attack; 0 sustains.
    double decay = 0;
    double release = 0.02;
    double cutoff = 8000;
    // Removes what lies below this frequency (for noise); 0 keeps everything.
    double highPass = 0;
    // Vibrato depth as a fraction of the frequency.
    double vibratoDepth = 0;
    // Seeds the noise of a noise note.
    std::uint32_t seed = 1;
};

double envelope(const Note& note, double t) {
    const double rise = note.attack > 0 ? std::min(1.0, t / note.attack) : 1.0;
    const double shapedRise = 0.5 - 0.5 * std::cos(std::numbers::pi * rise);
    const double body = note.decay > 0 ? std::exp(-t / note.decay) : 1.0;
    const double fall = note.release > 0 ? std::clamp((note.length - t) / note.release, 0.0, 1.0) : 1.0;
    return shapedRise * body * fall * fall;
}

// Adds `note` into `out`. With `wrap`, samples past the end continue at the start, which makes a
// loop seamless: the tails of the last notes ring on into the first bar.
void addNote(Buffer& out, const Note& note, bool wrap = false) {
    Random random(note.seed);
    LowPass lowPass(note.cutoff);
    // What lies below the high-pass frequency, subtracted from the wave to remove it.
    LowPass lowBand(note.highPass > 0 ? note.highPass : 1);
    const auto first = static_cast<std::size_t>(std::lround(note.start * sampleRate));
    const auto count = static_cast<std::size_t>(std::lround(note.length * sampleRate));
    double phase = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const double t = static_cast<double>(index) / sampleRate;
        double frequency = note.frequency;
        if (note.glideTo > 0)
            frequency *= std::pow(note.glideTo / note.frequency, t / note.length);
        if (note.vibratoDepth > 0)
            frequency *= 1 + note.vibratoDepth * std::sin(twoPi * 5.5 * t) * std::min(1.0, t / 0.2);
        double sample = waveform(note.wave, phase, random);
        phase += frequency / sampleRate;
        phase -= std::floor(phase);
        if (note.highPass > 0)
            sample -= lowBand.process(sample);
        sample = lowPass.process(sample) * envelope(note, t) * note.gain;
        std::size_t at = first + index;
        if (at >= out.size()) {
            if (!wrap)
                break;
            at %= out.size();
        }
        out[at] += static_cast<float>(sample);
    }
}

Buffer silence(double seconds) {
    return Buffer(static_cast<std::size_t>(std::lround(seconds * sampleRate)), 0.0f);
}

void normalise(Buffer& buffer, double peakDecibels) {
    float peak = 0;
    for (float sample : buffer)
        peak = std::max(peak, std::abs(sample));
    if (peak == 0)
        return;
    const auto scale = static_cast<float>(std::pow(10.0, peakDecibels / 20) / peak);
    for (float& sample : buffer)
        sample *= scale;
}

double midiToFrequency(int midi) {
    return 440 * std::pow(2.0, (midi - 69) / 12.0);
}

void writeLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index)
        out.put(static_cast<char>((value >> (8 * index)) & 0xffu));
}

// Writes a 16-bit mono PCM WAV file, through a temporary file so that an interrupted run never
// leaves a truncated sound behind.
bool writeWav(const std::filesystem::path& path, const Buffer& samples) {
    const auto temporary = std::filesystem::path(path).concat(".part");
    {
        std::ofstream out(temporary, std::ios::binary);
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        out.write("RIFF", 4);
        writeLittleEndian(out, 36 + dataBytes, 4);
        out.write("WAVEfmt ", 8);
        writeLittleEndian(out, 16, 4); // format chunk size
        writeLittleEndian(out, 1, 2);  // PCM
        writeLittleEndian(out, 1, 2);  // mono
        writeLittleEndian(out, sampleRate, 4);
        writeLittleEndian(out, sampleRate * 2, 4); // bytes a second
        writeLittleEndian(out, 2, 2);              // bytes a frame
        writeLittleEndian(out, 16, 2);             // bits a sample
        out.write("data", 4);
        writeLittleEndian(out, dataBytes, 4);
        for (float sample : samples) {
            const auto value =
                static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
            writeLittleEndian(out, static_cast<std::uint16_t>(value), 2);
        }
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// --- the effects ---

constexpr double effectPeak = -3;

Buffer cellClick() {
    Buffer out = silence(0.08);
    addNote(out, {.length = 0.08,
                  .frequency = 1400,
                  .glideTo = 700,
                  .attack = 0.001,
                  .decay = 0.025,
                  .release = 0.015,
                  .cutoff = 7000});
    addNote(out, {.length = 0.05,
                  .frequency = 2800,
                  .glideTo = 1400,
                  .wave = Wave::Triangle,
                  .gain = 0.25,
                  .attack = 0.001,
                  .decay = 0.012,
                  .release = 0.01,
                  .cutoff = 7000});
    normalise(out, effectPeak);
    return out;
}

Buffer wrongCellClick() {
    Buffer out = silence(0.25);
    // Two slightly detuned low squares beat against each other into a soft buzz; a sine underneath
    // gives the bonk its body.
    const Note buzz{.length = 0.25,
                    .frequency = 150,
                    .glideTo = 105,
                    .wave = Wave::SoftSquare,
                    .gain = 0.5,
                    .attack = 0.004,
                    .decay = 0.12,
                    .release = 0.05,
                    .cutoff = 900};
    addNote(out, buzz);
    Note detuned = buzz;
    detuned.frequency = 157;
    detuned.glideTo = 110;
    detuned.gain = 0.4;
    addNote(out, detuned);
    addNote(out, {.length = 0.2,
                  .frequency = 90,
                  .glideTo = 60,
                  .gain = 0.5,
                  .attack = 0.003,
                  .decay = 0.07,
                  .release = 0.05,
                  .cutoff = 600});
    normalise(out, effectPeak);
    return out;
}

// A bell-like voice: a triangle with a quiet sine an octave up.
void addChime(Buffer& out, double start, double length, int midi, double gain, double decay) {
    const double frequency = midiToFrequency(midi);
    addNote(out, {.start = start,
                  .length = length,
                  .frequency = frequency,
                  .wave = Wave::Triangle,
                  .gain = gain,
                  .attack = 0.004,
                  .decay = decay,
                  .release = 0.12,
                  .cutoff = 6000});
    addNote(out, {.start = start,
                  .length = length,
                  .frequency = 2 * frequency,
                  .gain = 0.3 * gain,
                  .attack = 0.002,
                  .decay = decay / 2,
                  .release = 0.1,
                  .cutoff = 8000});
}

Buffer bingoLine() {
    Buffer out = silence(0.9);
    // C major rising: C5 E5 G5, then C6 ringing over E5 and G5.
    const std::array<int, 4> arpeggio{72, 76, 79, 84};
    for (std::size_t step = 0; step < arpeggio.size(); ++step) {
        const double start = 0.11 * static_cast<double>(step);
        const bool last = step + 1 == arpeggio.size();
        addChime(out, start, 0.9 - start, arpeggio[step], last ? 0.8 : 0.6, last ? 0.35 : 0.2);
    }
    addChime(out, 0.33, 0.57, 76, 0.25, 0.3);
    addChime(out, 0.33, 0.57, 79, 0.25, 0.3);
    normalise(out, effectPeak);
    return out;
}

// "Your number": two soft bell notes falling a fourth (A5, E5), unlike the daub's click and the
// line's rising arpeggio, short enough to sit between the spoken call and the next ball.
Buffer calledChime() {
    Buffer out = silence(0.45);
    addChime(out, 0, 0.45, 81, 0.55, 0.16);
    addChime(out, 0.12, 0.33, 76, 0.5, 0.2);
    normalise(out, effectPeak - 3);
    return out;
}

Buffer powerUpActivated() {
    Buffer out = silence(0.6);
    addNote(out, {.length = 0.6,
                  .frequency = 500,
                  .glideTo = 2000,
                  .gain = 0.5,
                  .attack = 0.01,
                  .release = 0.2,
                  .cutoff = 7000,
                  .vibratoDepth = 0.01});
    addNote(out, {.length = 0.6,
                  .frequency = 750,
                  .glideTo = 3000,
                  .wave = Wave::Triangle,
                  .gain = 0.15,
                  .attack = 0.02,
                  .release = 0.2,
                  .cutoff = 7000});
    // Sparkles: short high pings on a pentatonic scale, scattered over the sweep.
    const std::array<int, 6> sparkleNotes{96, 98, 100, 103, 105, 108};
    Random random(7);
    for (int index = 0; index < 12; ++index) {
        const double start = 0.03 + 0.042 * index + 0.02 * random.next();
        const auto pick = static_cast<std::size_t>(random.next() * sparkleNotes.size());
        addNote(out, {.start = start,
                      .length = 0.07,
                      .frequency = midiToFrequency(sparkleNotes[pick]),
                      .gain = 0.22,
                      .attack = 0.001,
                      .decay = 0.02,
                      .release = 0.03,
                      .cutoff = 9000});
    }
    normalise(out, effectPeak);
    return out;
}

Buffer gameOver() {
    Buffer out = silence(1.5);
    // Down G5 E5 C5, a step up to D5, and home to a C major chord.
    const std::array<std::pair<double, int>, 4> steps{{{0.0, 79}, {0.16, 76}, {0.32, 72}, {0.52, 74}}};
    for (const auto& [start, midi] : steps)
        addChime(out, start, 0.3, midi, 0.6, 0.18);
    for (int midi : {60, 72, 76, 79})
        addChime(out, 0.76, 0.74, midi, midi == 60 ? 0.45 : 0.35, 0.5);
    addChime(out, 0.76, 0.74, 84, 0.15, 0.3);
    normalise(out, effectPeak);
    return out;
}

Buffer buttonClick() {
    Buffer out = silence(0.05);
    addNote(out, {.length = 0.05,
                  .frequency = 2000,
                  .glideTo = 1200,
                  .gain = 0.6,
                  .attack = 0.0005,
                  .decay = 0.008,
                  .release = 0.01,
                  .cutoff = 6000});
    addNote(out, {.length = 0.02,
                  .wave = Wave::Noise,
                  .gain = 0.3,
                  .attack = 0.0005,
                  .decay = 0.004,
                  .release = 0.005,
                  .cutoff = 5000,
                  .seed = 3});
    normalise(out, effectPeak);
    return out;
}

Buffer beep(double seconds, double frequency) {
    Buffer out = silence(seconds);
    addNote(out, {.length = seconds,
                  .frequency = frequency,
                  .gain = 0.7,
                  .attack = 0.003,
                  .decay = 0.4,
                  .release = 0.04,
                  .cutoff = 6000});
    addNote(out, {.length = seconds,
                  .frequency = frequency,
                  .wave = Wave::Triangle,
                  .gain = 0.25,
                  .attack = 0.003,
                  .decay = 0.3,
                  .release = 0.04,
                  .cutoff = 6000});
    addNote(out, {.length = seconds,
                  .frequency = 2 * frequency,
                  .gain = 0.1,
                  .attack = 0.003,
                  .decay = 0.2,
                  .release = 0.04,
                  .cutoff = 8000});
    normalise(out, effectPeak);
    return out;
}

Buffer countdownTick() {
    return beep(0.12, 880);
}

Buffer countdownGo() {
    return beep(0.3, 1318.5);
}

// --- the background music ---

// 126 beats a minute makes a beat exactly 21000 samples, so every note starts on a whole sample
// and the loop is exactly twelve bars long.
constexpr double beatsPerMinute = 126;
constexpr double beat = 60 / beatsPerMinute;
constexpr int bars = 12;
constexpr double musicPeak = -10;

struct Chord {
    int root;                   // the bass note
    std::array<int, 3> voicing; // the chord around middle C
};

// C G Am F | C G F G | Am F Dm G: ends on G, which leads back to the C of the first bar.
const std::array<Chord, bars> progression{{
    {48, {60, 64, 67}},
    {43, {59, 62, 67}},
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},
    {48, {60, 64, 67}},
    {43, {59, 62, 67}},
    {41, {60, 65, 69}},
    {43, {59, 62, 67}},
    {45, {60, 64, 69}},
    {41, {60, 65, 69}},
    {38, {62, 65, 69}},
    {43, {59, 62, 67}},
}};

struct MelodyNote {
    double beatInBar;
    double beats;
    int midi;
};

// Chord tones mostly, with a few passing notes; one phrase every four bars. One row a bar.
const std::array<std::vector<MelodyNote>, bars> melody{{
    {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 84}, {3.5, 0.5, 79}},
    {{0, 1, 74}, {1, 1, 79}, {2, 1, 83}, {3, 1, 81}},
    {{0, 1.5, 84}, {1.5, 0.5, 81}, {2, 1, 76}, {3, 1, 81}},
    {{0, 1, 81}, {1, 0.5, 79}, {1.5, 0.5, 77}, {2, 2, 72}},
    {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 1, 79}, {3, 1, 76}},
    {{0, 1, 74}, {1, 1, 71}, {2, 1, 74}, {3, 1, 79}},
    {{0, 1.5, 81}, {1.5, 0.5, 79}, {2, 1, 77}, {3, 1, 81}},
    {{0, 3, 79}},
    {{0, 1, 76}, {1, 1, 81}, {2, 1, 84}, {3, 1, 83}},
    {{0, 1, 81}, {1, 1, 77}, {2, 1, 81}, {3, 1, 84}},
    {{0, 1.5, 86}, {1.5, 0.5, 84}, {2, 1, 81}, {3, 1, 77}},
    {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 1, 74}, {3, 1, 71}},
}};

// Runs the low-pass over the loop twice and keeps the second pass, so that the filter's state at
// the start equals its state at the end and the loop point stays seamless.
void lowPassLoop(Buffer& buffer, double cutoff) {
    LowPass filter(cutoff);
    for (float sample : buffer)
        filter.process(sample);
    for (float& sample : buffer)
        sample = static_cast<float>(filter.process(sample));
}

Buffer backgroundMusic() {
    Buffer out = silence(bars * 4 * beat);
    std::uint32_t seed = 11;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord& chord = progression[static_cast<std::size_t>(bar)];
        const double barStart = bar * 4 * beat;

        // Bass: root, root, fifth, octave on the beats.
        const std::array<int, 4> bassLine{chord.root, chord.root, chord.root + 7, chord.root + 12};
        for (int step = 0; step < 4; ++step) {
            const Note bass{.start = barStart + step * beat,
                            .length = 0.85 * beat,
                            .frequency = midiToFrequency(bassLine[static_cast<std::size_t>(step)]),
                            .wave = Wave::Triangle,
                            .gain = 0.55,
                            .attack = 0.008,
                            .decay = 0.5,
                            .release = 0.06,
                            .cutoff = 900};
            addNote(out, bass, true);
        }

        // Chords: short off-beat stabs over a quiet pad that holds the bar.
        for (int midi : chord.voicing) {
            for (int step = 0; step < 4; ++step)
                addNote(out,
                        {.start = barStart + (step + 0.5) * beat,
                         .length = 0.35 * beat,
                         .frequency = midiToFrequency(midi),
                         .wave = Wave::SoftSquare,
                         .gain = 0.09,
                         .attack = 0.005,
                         .decay = 0.15,
                         .release = 0.05,
                         .cutoff = 1800},
                        true);
            addNote(out,
                    {.start = barStart,
                     .length = 4 * beat,
                     .frequency = midiToFrequency(midi),
                     .wave = Wave::Triangle,
                     .gain = 0.045,
                     .attack = 0.2,
                     .release = 0.3,
                     .cutoff = 2000},
                    true);
        }

        // Drums, kept soft: a round kick on 1 and 3, a brushed snare on 2 and 4, a hat on the
        // off-beats.
        for (int step = 0; step < 4; ++step) {
            const double at = barStart + step * beat;
            if (step % 2 == 0)
                addNote(out,
                        {.start = at,
                         .length = 0.18,
                         .frequency = 120,
                         .glideTo = 45,
                         .gain = 0.55,
                         .attack = 0.002,
                         .decay = 0.08,
                         .release = 0.05,
                         .cutoff = 800},
                        true);
            else
                addNote(out,
                        {.start = at,
                         .length = 0.12,
                         .wave = Wave::Noise,
                         .gain = 0.12,
                         .attack = 0.002,
                         .decay = 0.04,
                         .release = 0.04,
                         .cutoff = 3500,
                         .highPass = 400,
                         .seed = seed++},
                        true);
            addNote(out,
                    {.start = at + 0.5 * beat,
                     .length = 0.05,
                     .wave = Wave::Noise,
                     .gain = 0.07,
                     .attack = 0.001,
                     .decay = 0.012,
                     .release = 0.02,
                     .cutoff = 9000,
                     .highPass = 5000,
                     .seed = seed++},
                    true);
        }
    }

    for (int bar = 0; bar < bars; ++bar)
        for (const auto& note : melody[static_cast<std::size_t>(bar)])
            addNote(out,
                    {.start = (bar * 4 + note.beatInBar) * beat,
                     .length = 0.92 * note.beats * beat,
                     .frequency = midiToFrequency(note.midi),
                     .wave = Wave::Mellow,
                     .gain = 0.3,
                     .attack = 0.01,
                     .decay = 0.6,
                     .release = 0.06,
                     .cutoff = 4000,
                     .vibratoDepth = 0.003},
                    true);

    lowPassLoop(out, 7000);
    normalise(out, musicPeak);
    return out;
}

struct Sound {
    const char* name;
    std::function<Buffer()> make;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "SoundSynth: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const std::array<Sound, 10> sounds{{
        {"cellClick", cellClick},
        {"calledChime", calledChime},
        {"wrongCellClick", wrongCellClick},
        {"bingoLine", bingoLine},
        {"powerUpActivated", powerUpActivated},
        {"gameOver", gameOver},
        {"buttonClick", buttonClick},
        {"countdownTick", countdownTick},
        {"countdownGo", countdownGo},
        {"bgMusic", backgroundMusic},
    }};
    for (const auto& sound : sounds) {
        const auto path = folder / (std::string(sound.name) + ".wav");
        if (!writeWav(path, sound.make())) {
            std::fprintf(stderr, "SoundSynth: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
