#pragma once

#include "platform/engine/Geometry.h"
#include "platform/render/Sprite.h"

#include <string>
#include <vector>

namespace engine {
class Object;
}
class DailyRewardsManager;

// The daily rewards' backgrounds in item order (the characters of "Backgrounds"); the store and
// the play area list them from background index 10 on.
std::vector<render::SpriteRef> rewardBackgroundSprites();

// Builds the daily rewards as the last children of `parent`: the manager, on a shown object of its
// own so that it takes today's date and counts the scene's finished games, and the hidden
// full-screen daily-rewards panel (the seven-day ladder in a scroll list, a close button), drawn
// over everything `parent` already holds. Returns the manager; its panel opens with
// `OpenDailyRewardsPopup`.
DailyRewardsManager& buildDailyRewards(engine::Object& parent);

// A round gift button that opens the daily-rewards panel of the live manager, for a screen that
// offers the rewards from a button of its own (the menu).
engine::Object& buildDailyRewardsButton(engine::Object& parent, std::string name, engine::Vec2 position,
                                        float size);
