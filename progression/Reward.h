#pragma once

#include "platform/render/Sprite.h"
#include "progression/RewardType.h"

// One reward of a daily step: the item `id` of the unlock string of `Type`, shown in the reward
// list as `RewardImage`.
struct Reward {
    RewardType Type = RewardType::Backgrounds;
    int id = 0;
    render::SpriteRef RewardImage;
};
