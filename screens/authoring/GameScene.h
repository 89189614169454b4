#pragma once

namespace engine {
class Object;
}

// Builds the game screen (build index 2) under `root` for the 1080x1920 portrait canvas: the top
// bar with the pause button, the score and the clock; the strip of called balls; the single card
// or the two dual cards with their card buttons; the bingo button; the empty powerup row above the
// advert banner's 160-unit slot; the celebrations, notices and banners; the extra-time offer; the
// pause panel with its switches and the game-over panel. Every authored field of every component
// is set here, and every button is bound to the operation it stands for.
void buildGameScene(engine::Object& root);
