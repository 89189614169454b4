/*
 * Plays looping music through one audio source and short effects through another. Game events are
 * mapped to clips and handed to PlaySound, so the switch test and the same-frame check sit in one
 * place. The switches are read only when something is about to start, so music already playing
 * goes on until StopBgMusic is called.
 */
#include "screens/AudioManager.h"

#include "core/SettingKeys.h"
#include "platform/engine/Engine.h"
#include "platform/store/SettingsStore.h"

namespace {

bool switchedOn(std::string_view key) {
    return engine::SettingsStore::instance().getInt(key) == 1;
}

} // namespace

void AudioManager::start() {
    PlayBgMusic();
}

void AudioManager::PlayBgMusic() {
    if (!switchedOn(SettingKeys::Music))
        return;
    if (auto* player = bgmAudioSource.get()) {
        player->loop = true;
        player->setClipAndPlay(bgMusic);
    }
}

void AudioManager::PlaySound(const engine::AudioClipRef& clip) {
    // A missing clip must not cut off the effect still sounding.
    if (!clip || !switchedOn(SettingKeys::Sound))
        return;
    auto* player = audioSource.get();
    if (!player)
        return;
    const std::uint64_t frame = engine().time().frameCount;
    // A clip that has already ended may start again in the same frame, hence the isPlaying test.
    if (clip == lastEffect_ && frame == lastEffectFrame_ && player->isPlaying())
        return;
    player->setClipAndPlay(clip);
    // Remembered only after an actual start, so a request turned away above never counts as the
    // last effect.
    lastEffect_ = clip;
    lastEffectFrame_ = frame;
}

void AudioManager::StopBgMusic() {
    if (auto* player = bgmAudioSource.get())
        player->stop();
}

void AudioManager::PlayGameSound(GameSound sound) {
    switch (sound) {
    case GameSound::CellClick:
        PlaySound(cellClickSound);
        return;
    case GameSound::WrongCellClicked:
        PlaySound(wrongCellClickedSound);
        return;
    case GameSound::BingoLine:
        PlaySound(bingoLineSound);
        return;
    case GameSound::PowerUpActivated:
        PlaySound(powerUpActivatedSound);
        return;
    }
}
