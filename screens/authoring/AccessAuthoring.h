#pragma once

namespace engine {
class Object;
}
class GameController;

// The game screen's accessibility parts, added once the screen is built: the chosen card looks,
// the "one to go" glow and the tab badges, the chime and pulse for a called number on a card,
// letters on the balls, keyboard play and the options page with its button on the pause panel.
void buildGameAccessibility(engine::Object& root, GameController& game);

// Keyboard play on the menu; its options page and the button for it on the bottom bar.
void buildMenuAccessibility(engine::Object& root, engine::Object& bottomBar, float buttonX, float buttonSize);
