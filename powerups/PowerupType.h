#pragma once

// The three powerups a full meter can offer.
enum class PowerupType { extraBall = 0, freeDaub = 1, ballTimer = 2 };
