#pragma once

// The kinds of daily rewards. Each kind has its own unlock string in the settings store
// ("Backgrounds", "CardFaces", "CardBacks"), one character per item.
enum class RewardType { Backgrounds = 0, CardFaces = 1, CardBacks = 2 };
