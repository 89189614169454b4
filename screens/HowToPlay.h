#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"

#include <vector>

namespace engine {
class AudioSource;
class Button;
class Image;
class Object;
} // namespace engine

// The how-to-play panel: a horizontal strip of slides with Previous and Next, a row of page dots (the current
// one yellow, the others white), a Done button on the last slide and a close button. The first Done records
// that the tutorial was seen ("howtoplay" 1) and starts the game (the deal of the Daily tile or a code that
// opened it, else a game of Play's); once it was seen, Done and close only close
// it, back on the first slide. The panel's controls give a haptic pulse when "Vibration" is 1 and the button
// sound whatever "Sound" says.
class HowToPlay : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::Object> content; // the strip; its children are the slides
    engine::WeakRef<engine::Button> nextButton;
    engine::WeakRef<engine::Button> prevButton;
    engine::WeakRef<engine::Button> doneButton;
    float animationDuration = 0.5f;
    int currentIndex = 0;
    int maxIndex = 0;
    // For each slide, the strip's local x that shows it.
    std::vector<int> contentPos;
    std::vector<engine::WeakRef<engine::Image>> dotsList;
    engine::WeakRef<engine::AudioSource> chessDownAudio;
    engine::AudioClipRef btnSoundClip;

    void NextSlide();
    void PreviousSlide();
    void DoneButton();
    void ClosePage();
    // Back to the first slide at once.
    void ResetPages();
    // Plays `clip` as a one-shot on the button-sound player.
    void PlayChessDownAudio(const engine::AudioClipRef& clip);

    nlohmann::json inspect() const override;

protected:
    void awake() override;
    void start() override;

private:
    void UpdateButtons();
    void ColourDots();
    void MoveToCurrentSlide();
    // The strip's local x for slide `index`; slides beyond the authored positions keep the strip where it is.
    float SlideX(int index) const;
};
