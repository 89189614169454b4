#pragma once

#include "core/GameSoundPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <cstdint>

// The scene's sound player: background music on one player, short effects on another, each only
// while its stored switch ("Music", "Sound") is 1, read at the moment of playing. Components that
// play sounds hold an authored reference to their scene's AudioManager; there is no process-wide
// instance. A missing player or clip plays nothing.
class AudioManager : public engine::Component, public GameSoundPlayer {
public:
    // Authored with the scene.
    engine::WeakRef<engine::AudioSource> audioSource;    // effects player
    engine::WeakRef<engine::AudioSource> bgmAudioSource; // music player; the music loops
    engine::AudioClipRef cellClickSound;
    engine::AudioClipRef wrongCellClickedSound;
    engine::AudioClipRef bingoLineSound;
    engine::AudioClipRef powerUpActivatedSound;
    engine::AudioClipRef bgMusic;
    engine::AudioClipRef bingoVoiceSound; // no part of the game plays it
    engine::AudioClipRef gameOverSound;

    // When "Music" is 1, starts `bgMusic` from the beginning, looping, on the music player.
    void PlayBgMusic();
    // When "Sound" is 1, plays `clip` on the effects player, cutting off the effect still sounding.
    // The same clip asked for again in the same frame, while it sounds, is not started a second
    // time: the restart would cut it off at its very first sample and sound as one (two patterns
    // scored by one claim ring one line sound).
    void PlaySound(const engine::AudioClipRef& clip);
    void StopBgMusic();
    // Plays the clip authored for `sound`, as `PlaySound` does.
    void PlayGameSound(GameSound sound) override;

protected:
    // The scene starts: the music starts (if switched on).
    void start() override;

private:
    engine::AudioClipRef lastEffect_;
    std::uint64_t lastEffectFrame_ = 0;
};
