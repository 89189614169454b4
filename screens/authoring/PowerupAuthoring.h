#pragma once

class AudioManager;
class GameController;

namespace engine {
class Object;
}

// Builds the powerups of the game screen: the meter and the three powerup buttons in the
// controller's `bottomButtons` row (all unavailable at the start), the meter's PowerupHandler, the
// three first-use explanation popups, the extra ball's pick panel (four slots and a 10-second
// countdown), the picked-number panel and the free-daub panel (both in the place of the ball
// strip, which they hide). Sets every authored field of these components and the controller's
// popup and panel fields. New objects go at the end of `gameRoot`, so they cover what was built
// before them: call it once the bottom row and the in-play banners exist, and before the overlays
// that must cover the powerup panels (the pause and game-over panels).
void buildPowerups(engine::Object& gameRoot, GameController& game, AudioManager& audio);
