#pragma once

#include <string>

namespace engine {
class Object;
}

// The host of the platform store whose app page the rate popup opens: the environment variable
// BINGO_STORE_HOST when it is set to a host name (letters, digits, dots, hyphens, an optional port),
// else "store.example.com"; any other value is refused with a warning.
std::string MenuStoreHost();

// Builds the menu screen (build index 1) under `root`: the title at the top; the mode picker, Play and the
// background-store button in the middle; the how-to-play, music, sound and vibration buttons above the advert
// banner's 160-unit slot at the bottom; the music object; and the tutorial, the rate popup, the store page (a
// notice until the store exists) and the loading cover, hidden until asked for. Every authored field is set
// here and every button is bound.
void buildMenuScene(engine::Object& root);
