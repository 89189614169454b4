#pragma once

// The three powerups a full meter can offer.
enum class PowerupType { extraBall = 0, freeDaub = 1, ballTimer = 2 };

// The powerup's name as the game's records write it: "extraBall", "freeDaub", "ballTimer".
constexpr const char* PowerupTypeName(PowerupType type) {
    switch (type) {
    case PowerupType::extraBall:
        return "extraBall";
    case PowerupType::freeDaub:
        return "freeDaub";
    case PowerupType::ballTimer:
        return "ballTimer";
    }
    return "unknown";
}
