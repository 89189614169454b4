#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {

// A sound file the game can play: its name (the file name without ".wav" or ".ogg"), where it lives and how
// long it lasts. The samples stay on disk; the audio device loads them when the clip first plays.
struct AudioClip {
    std::string name;
    std::filesystem::path path;
    double durationSeconds = 0;

    // The playing time of a RIFF WAV file, read from its header: the data chunk's size over the
    // format's byte rate. None when the file cannot be read or is not a WAV file. A data size that
    // runs past the end of the file (a stream whose header was never finalised) counts up to the end.
    static std::optional<double> readWavDuration(const std::filesystem::path& path);
    // The playing time of an Ogg Vorbis file (the browser build ships its sounds so): the last
    // page's granule position (samples) over the rate in the Vorbis identification header. None
    // when the file is not Ogg Vorbis or has no finished page.
    static std::optional<double> readOggDuration(const std::filesystem::path& path);
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

} // namespace engine
