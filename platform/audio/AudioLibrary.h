#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {

// Finds the game's sounds by name: "<name>.wav" (or "<name>.ogg", as the browser build ships them) in
// the first search folder that has it, by default
// the generated sounds of the build (effects, music, spoken calls) and then the hand-made ones of
// the assets. Clips are cached for the process, and so are misses: a missing clip logs one warning
// and reads as none from then on.
class AudioLibrary {
public:
    static AudioClipRef clip(std::string_view name);

    // Replaces the folders searched, in order, and forgets every cached clip and miss.
    static void setSearchPaths(std::vector<std::filesystem::path> folders);
    static std::vector<std::filesystem::path> searchPaths();
    // Sound files arrived in the search folders after start (the browser build fetches the spoken
    // calls once the game runs): the misses are looked for again at their next use.
    static void forgetMisses();
    // The folders searched when nobody set others.
    static std::vector<std::filesystem::path> defaultSearchPaths();
};

} // namespace engine
