#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "screens/AccessCard.h"

#include <cstddef>

// Tells the player that the number just called is on a card in play, for a player who plays with
// the voice off or cannot hear it: a short chime (with "Sound" on and the chime option on) and a
// light haptic pulse (with "Vibration" on and the pulse option on). A number counts when it stands
// on a cell still to daub of the single card or of either dual card; the free centre and cells
// already marked do not. In the two-card modes, while the "one to go" hints are on, the tab of the
// card not in view shows a badge as long as the latest number stands undaubed on that card.
class CalledNumberCue : public engine::Component {
public:
    AccessCards cards;                                // authored: the single card, then dual cards 1 and 2
    engine::WeakRef<engine::AudioSource> chimeSource; // authored; its own player, so that the
                                                      // chime never cuts off a daub sound
    engine::AudioClipRef chimeSound;                  // authored

    nlohmann::json inspect() const override;

public:
    // It follows the calls and the options, which change only in frames that run anyway.
    bool needsFrames() const override { return false; }

protected:
    void update() override;

private:
    // The cards in play in the current mode.
    std::vector<const AccessCard*> cardsInPlay() const;
    void cue(int number);
    void updateBadges();

    std::size_t callsSeen_ = 0;
    int chimes_ = 0;
};
