#pragma once

#include "rules/GameRecord.h"

#include <cstdint>
#include <optional>

// What the next game screen deals, when it is not an ordinary game: a seed to deal again and
// why (practice of an entered code, or the daily game). The game's mode is chosen with the mode
// as for any game. The request is taken by the game's recorder when the game is dealt.
class NextGame {
public:
    struct Request {
        RecordKind kind = RecordKind::Practice;
        std::uint64_t seed = 0;
    };

    static void Ask(RecordKind kind, std::uint64_t seed);
    // The pending request when it is for `seed`; clears it either way.
    static std::optional<Request> Take(std::uint64_t seed);

private:
    inline static std::optional<Request> pending;
};
