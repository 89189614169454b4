#pragma once

#include "screens/authoring/StoreHost.h"

#include <string>

namespace engine {
class Object;
}

// Builds the menu screen (build index 1) under `root`: the title at the top; the mode picker, Play and the
// background-store button in the middle; the how-to-play, music, sound and vibration buttons above the advert
// banner's 160-unit slot at the bottom; the music object; and the tutorial, the rate popup, the store page (a
// notice until the store exists) and the loading cover, hidden until asked for. Every authored field is set
// here and every button is bound.
void buildMenuScene(engine::Object& root);
