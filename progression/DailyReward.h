#pragma once

#include "progression/Reward.h"

#include <vector>

// One step of the daily-rewards ladder: shown as "Day <Day>", completed by finishing
// `NumberOfGamesRequired` games within one local date. `IsUnlocked` is set at run time from the
// stored progress.
struct DailyReward {
    int Day = 0;
    int NumberOfGamesRequired = 0;
    std::vector<Reward> Rewards;
    bool IsUnlocked = false;
};
