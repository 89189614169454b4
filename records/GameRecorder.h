#pragma once

#include "core/GameObserver.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "records/GameRecord.h"

#include <map>
#include <set>
#include <string>

// Keeps the record of the game on the game screen: it listens to the game core's events, times
// them on a play clock (game seconds while ball calling runs, from the first ball), and writes the
// record to the record store as the game goes and when it ends. The events of a frame are written
// together, once: at the recorder's update (which follows the controller's, so a ball called in a
// frame is written in that frame), and at once when the app leaves the foreground or loses the
// focus, when the game ends and when the screen goes.
class GameRecorder : public engine::Component, public GameObserver {
public:
    // The recorder of the open game screen; none elsewhere.
    inline static engine::WeakRef<GameRecorder> instance;

    ~GameRecorder() override;

    // The game's record so far; empty (id 0) before the game is dealt.
    const GameRecord& record() const { return record_; }

    // Goes on with the unfinished record `id` of a game resumed after the app was closed: its
    // calls, daubs and claims so far stay, and the play clock goes on from its last call. Nothing
    // happens when the record is gone or finished.
    void ContinueRecord(std::int64_t id);

    void GameDealt(Gametype mode, std::uint64_t seed, const std::vector<int>& ballOrder,
                   const std::vector<std::vector<int>>& cards) override;
    void BallCalled(int number) override;
    void CellDaubed(const DaubReport& daub) override;
    void BingoClaimed(const ClaimReport& claim) override;
    void PowerupUsed(std::string_view powerup) override;
    void ExtraTimeTaken() override;
    void GameEnded(const GameEndReport& end) override;

    nlohmann::json inspect() const override;

    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

protected:
    void awake() override;
    void update() override;
    // The play clock runs while balls are called; late patterns are looked for a while after a
    // claim; otherwise the record changes only in frames that other work runs.
    bool needsFrames() const override;
    void onDestroy() override;

private:
    // Runs the play clock and adds the patterns a row or column check scores after its claim.
    void followGame();
    // Patterns scored since the last look, named as the record names them, with their card.
    std::vector<std::pair<int, std::string>> newPatterns();
    // The record changed: it is written at the next update, or sooner (`writeUnsaved`).
    void save();
    void writeUnsaved();

    GameRecord record_;
    double playClock_ = 0;
    double lastClaimAt_ = -1e9; // game time of the latest claim
    bool ended_ = false;
    bool unsaved_ = false;
    std::map<int, double> calledAt_;
    std::set<std::pair<int, std::string>> knownPatterns_;
};
