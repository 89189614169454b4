/*
 * Supplies the same function table as the run-time loader, but from functions bound at link time,
 * so loading cannot fail.
 */
#include "platform/audio/MixerLibrary.h"

namespace engine {

// The browser build has no dlopen: SDL_mixer is linked in, and the table points at it directly.
const MixerLibrary* MixerLibrary::load(std::string& problem) {
    // The values go in by position and must follow the member order of `MixerLibrary`. The
    // compiler does not catch every slip: Mix_HaltChannel and Mix_Playing both take and return an
    // int, so swapping them would still build.
    static const MixerLibrary linked{&::Mix_OpenAudio,
                                     &::Mix_CloseAudio,
                                     &::Mix_AllocateChannels,
                                     &::Mix_LoadWAV_RW,
                                     &::Mix_FreeChunk,
                                     &::Mix_GroupAvailable,
                                     &::Mix_Volume,
                                     &::Mix_PlayChannelTimed,
                                     &::Mix_HaltChannel,
                                     &::Mix_Playing,
                                     &::Mix_GetChunk,
                                     &::Mix_MasterVolume,
                                     &::Mix_LoadMUS,
                                     &::Mix_FreeMusic,
                                     &::Mix_PlayMusic,
                                     &::Mix_HaltMusic,
                                     &::Mix_PlayingMusic,
                                     &::Mix_VolumeMusic,
                                     "linked into the program"};
    // Drops text the caller's string may still hold.
    problem.clear();
    return &linked;
}

} // namespace engine
