#pragma once

#include "rules/GameRecord.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The text a game record is stored as: the compact dump of `RecordJson(record)`, byte for byte.
// The record store writes a game's record after every frame with an event, and each write differs
// from the last by an entry or two, so the text is joined from parts kept from the last call: each
// field and each call, daub, claim, powerup, offer, panel and pause keeps its text with the value it was made
// from, and only a part whose value differs is made again. Any record may be given, in any order.
class RecordBody {
public:
    // The text of `record`; valid until the next call.
    const std::string& text(const GameRecord& record);

private:
    template <class Value> struct Kept {
        std::optional<Value> value;
        std::string text;
    };

    Kept<std::vector<int>> ballOrder_;
    Kept<std::optional<ScoreBreakdown>> breakdown_;
    std::vector<Kept<CallRecord>> calls_;
    Kept<std::vector<std::vector<int>>> cards_;
    std::vector<Kept<ClaimRecord>> claims_;
    Kept<std::string> clientVersion_;
    Kept<std::string> date_;
    std::vector<Kept<DaubRecord>> daubs_;
    Kept<bool> extraTime_;
    Kept<std::optional<ExtraTimeRecord>> extraTimeOffer_;
    Kept<bool> finished_;
    Kept<int> format_;
    Kept<std::int64_t> id_;
    Kept<RecordKind> kind_;
    Kept<Gametype> mode_;
    std::vector<Kept<OfferRecord>> offers_;
    std::vector<Kept<PanelRecord>> panels_;
    std::vector<Kept<PauseRecord>> pauses_;
    Kept<std::string> platform_;
    std::vector<Kept<PowerupRecord>> powerups_;
    Kept<std::string> rulesVersion_;
    Kept<std::uint64_t> seed_;
    Kept<std::string> startedAt_;
    Kept<std::optional<int>> total_;
    std::string text_;
};
