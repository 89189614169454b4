/*
 * Binds SDL_mixer at run time: opens a shared library, looks up the functions by name and hands
 * callers one table of pointers. The work happens once, on the first call, and its outcome, good
 * or bad, is kept for the rest of the process.
 */
#include "platform/audio/MixerLibrary.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <type_traits>

namespace engine {

// `problem` is overwritten on each call, with an empty string after success. A failed load is not
// tried again.
const MixerLibrary* MixerLibrary::load(std::string& problem) {
    static std::string failure;
    static const MixerLibrary* library = []() -> const MixerLibrary* {
        // The build's own SDL_mixer decodes WAV only and needs no other library; Debian's links
        // every decoder it has, and with them about two dozen libraries.
        const char* file = BINGO_MIXER_LIBRARY;
        // RTLD_NOW makes an unresolved symbol fail here, where the fallback can still be tried,
        // instead of at a later call.
        void* handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            file = "libSDL2_mixer-2.0.so.0";
            handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
        }
        if (!handle) {
            const char* error = dlerror();
            failure = error ? error : "cannot load libSDL2_mixer-2.0.so.0";
            return nullptr;
        }
        static MixerLibrary loaded;
        loaded.file = file;
        bool complete = true;
        // With several names missing, `failure` keeps the last.
        auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function) {
                complete = false;
                failure = fmt::format("libSDL2_mixer has no {}", name);
            }
        };
        find(loaded.OpenAudio, "Mix_OpenAudio");
        find(loaded.CloseAudio, "Mix_CloseAudio");
        find(loaded.AllocateChannels, "Mix_AllocateChannels");
        find(loaded.LoadWAV_RW, "Mix_LoadWAV_RW");
        find(loaded.FreeChunk, "Mix_FreeChunk");
        find(loaded.GroupAvailable, "Mix_GroupAvailable");
        find(loaded.Volume, "Mix_Volume");
        find(loaded.PlayChannelTimed, "Mix_PlayChannelTimed");
        find(loaded.HaltChannel, "Mix_HaltChannel");
        find(loaded.Playing, "Mix_Playing");
        find(loaded.GetChunk, "Mix_GetChunk");
        find(loaded.MasterVolume, "Mix_MasterVolume");
        find(loaded.LoadMUS, "Mix_LoadMUS");
        find(loaded.FreeMusic, "Mix_FreeMusic");
        find(loaded.PlayMusic, "Mix_PlayMusic");
        find(loaded.HaltMusic, "Mix_HaltMusic");
        find(loaded.PlayingMusic, "Mix_PlayingMusic");
        find(loaded.VolumeMusic, "Mix_VolumeMusic");
        // All or nothing: callers never get a table with a null function in it. The handle stays
        // open because the pointers lead into it.
        return complete ? &loaded : nullptr;
    }();
    problem = failure;
    return library;
}

} // namespace engine
