#pragma once

#include "core/GameListener.h"
#include "platform/engine/Component.h"

#include <string>

// Says what happens in a game for a player who cannot see the card (engine::Announcer): each
// called ball ("B 12"), each daub's result, each claim's result and the game's end with its score.
// The clock says its own warnings.
class GameAnnouncer : public engine::Component, public GameListener {
public:
    // Listens from its first frame until it goes, with its scene or with its engine.
    ~GameAnnouncer() override;
    void awake() override;

    void BallCalled(int number, const GameMoment& at) override;
    void CellDaubed(const DaubReport& daub) override;
    void BingoClaimed(const ClaimReport& claim) override;
    void GameEnded(const GameEndReport& end) override;

    // The sentence for a daub's result and for a claim's, as they are said.
    static std::string DaubSentence(const DaubReport& daub, Gametype mode);
    static std::string ClaimSentence(const ClaimReport& claim);
};
