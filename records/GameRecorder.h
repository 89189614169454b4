#pragma once

#include "core/GameListener.h"
#include "platform/engine/Component.h"
#include "platform/engine/WeakRef.h"
#include "rules/GameRecord.h"

#include <map>

// Keeps the record of the game on the game screen: it listens to the game's facts, each with its
// play-clock and wall-clock time, and writes the record to the record store as the game goes and
// when it ends. The facts of a frame are written together, once: at the recorder's update, and at
// once when the app leaves the foreground or loses the focus, when the game ends and when the
// screen goes.
class GameRecorder : public engine::Component, public GameListener {
public:
    // The recorder of the open game screen; none elsewhere.
    inline static engine::WeakRef<GameRecorder> instance;

    ~GameRecorder() override;

    // The game's record so far; empty (id 0) before the game is dealt.
    const GameRecord& record() const { return record_; }

    // Goes on with the unfinished record `id` of a game resumed after the app was closed: its
    // facts so far stay. Nothing happens when the record is gone or finished.
    void ContinueRecord(std::int64_t id);

    void GameDealt(Gametype mode, std::uint64_t seed, const std::vector<int>& ballOrder,
                   const std::vector<std::vector<int>>& cards) override;
    void BallCalled(int number, const GameMoment& at) override;
    void CellDaubed(const DaubReport& daub) override;
    void BingoClaimed(const ClaimReport& claim) override;
    void LatePatternScored(int card, const BingoPattern& pattern, const GameMoment& at) override;
    void PowerupOffered(PowerupType powerup, const GameMoment& at) override;
    void PowerupUsed(PowerupType powerup, const GameMoment& at) override;
    void PowerupEnded(PowerupType powerup, const GameMoment& at) override;
    void PickPanelShown(int card, const std::vector<int>& numbers, const GameMoment& at) override;
    void NumberPicked(int number, const GameMoment& at) override;
    void PickPanelClosed(const GameMoment& at) override;
    void Paused(const GameMoment& at) override;
    void Resumed(const GameMoment& at) override;
    void ExtraTimeOffered(const GameMoment& at) override;
    void ExtraTimeAnswered(bool taken, const GameMoment& at) override;
    void GameEnded(const GameEndReport& end) override;

    nlohmann::json inspect() const override;

    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

protected:
    void awake() override;
    void update() override;
    // The record changes only with the game's facts, which come in frames that other work runs:
    // a frame is wanted only to write what came.
    bool needsFrames() const override;
    void onDestroy() override;

private:
    // A fact of the game in hand, not ended yet, changed the record.
    bool recording() const { return record_.id != 0 && !ended_; }
    // The record changed: it is written at the next update, or sooner (`writeUnsaved`).
    void save();
    void writeUnsaved();
    void leave();

    GameRecord record_;
    bool ended_ = false;
    bool unsaved_ = false;
    std::map<int, double> calledAt_;
};
