/*
 * Resolves a sound name to a shared clip by probing the search folders on disk, and keeps each
 * answer in one state for the whole process, built at first use. A lookup asks the cache first and
 * reaches the disk only for a name without an entry. Replacing the folders empties the cache,
 * while forgetting misses removes only its null entries. The state has no lock, so calls must not
 * overlap between threads.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/log/Log.h"

#include <fmt/format.h>
#include <iterator>
#include <map>
#include <string>

namespace engine {

namespace {

struct LibraryState {
    std::vector<std::filesystem::path> folders = AudioLibrary::defaultSearchPaths();
    // Misses are cached as null, so that each missing name warns once.
    std::map<std::string, AudioClipRef, std::less<>> clips;
};

LibraryState& state() {
    static LibraryState instance;
    return instance;
}

AudioClipRef load(std::string_view name, const std::vector<std::filesystem::path>& folders) {
    // WAV in the native build; the browser build ships the same sounds as Ogg Vorbis.
    struct Format {
        const char* extension;
        const char* description;
        std::optional<double> (*duration)(const std::filesystem::path&);
    };
    static constexpr Format formats[] = {{".wav", "WAV", &AudioClip::readWavDuration},
                                         {".ogg", "Ogg Vorbis", &AudioClip::readOggDuration}};
    // Folder order outranks format order: with x.ogg in the first folder and x.wav in the second,
    // the Ogg file wins.
    for (const auto& folder : folders) {
        for (const Format& format : formats) {
            const auto path = folder / fmt::format("{}{}", name, format.extension);
            // Passing an error code makes a path that cannot be checked count as absent instead of
            // throwing.
            std::error_code error;
            if (!std::filesystem::is_regular_file(path, error))
                continue;
            const auto duration = format.duration(path);
            // An unreadable file ends the search with null, so later folders and the other format
            // are not tried for this name.
            if (!duration) {
                Log::warning(
                    fmt::format("audio: {} is not a readable {} file", path.string(), format.description));
                return nullptr;
            }
            return std::make_shared<const AudioClip>(AudioClip{std::string(name), path, *duration});
        }
    }
    Log::warning(fmt::format("audio: no clip \"{}\" ({}.wav not found in the sound folders)", name, name));
    return nullptr;
}

} // namespace

AudioClipRef AudioLibrary::clip(std::string_view name) {
    auto& library = state();
    if (const auto found = library.clips.find(name); found != library.clips.end())
        return found->second;
    auto loaded = load(name, library.folders);
    library.clips.emplace(std::string(name), loaded);
    return loaded;
}

void AudioLibrary::setSearchPaths(std::vector<std::filesystem::path> folders) {
    auto& library = state();
    library.folders = std::move(folders);
    // Clips already handed out stay alive through their shared pointers.
    library.clips.clear();
}

void AudioLibrary::forgetMisses() {
    auto& clips = state().clips;
    // Erasing returns the following entry, which keeps the loop valid while it removes.
    for (auto entry = clips.begin(); entry != clips.end();)
        entry = entry->second ? std::next(entry) : clips.erase(entry);
}

std::vector<std::filesystem::path> AudioLibrary::searchPaths() {
    return state().folders;
}

std::vector<std::filesystem::path> AudioLibrary::defaultSearchPaths() {
    return {std::filesystem::path(GENERATED_ASSET_DIR) / "sounds",
            std::filesystem::path(ASSET_DIR) / "sounds"};
}

} // namespace engine
