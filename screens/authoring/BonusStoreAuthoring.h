#pragma once

#include "platform/engine/Geometry.h"
#include "platform/render/Sprite.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
}
class BonusStorePage;

// The play-area backgrounds by background index: the store's own ten (0 to 9), then the daily
// rewards' backgrounds (from 10 on). The store's entries and the game's `gameBgList` are this list.
std::vector<render::SpriteRef> playAreaBackgrounds();

// Builds the hidden background store page as the last child of `parent`, full screen and drawn
// over everything `parent` already holds: a title, a close button bound to `CloseButtonClick`, a
// scroll list of every background (three to a line; the reward backgrounds hidden until the page
// reveals them, each with a gift badge), each entry with its button, its lock overlay holding the
// watch-advert button, and its selection mark, and the unlock-all button. Returns the page; show
// its object to open it.
BonusStorePage& buildBonusStorePage(engine::Object& parent);

// A round palette button that calls `onClick`: the game screen's background button
// (`GameController::ThemeButtonClick`) and the menu's store button.
engine::Object& buildBonusStoreButton(engine::Object& parent, std::string name, engine::Vec2 position,
                                      float size, std::function<void()> onClick);
