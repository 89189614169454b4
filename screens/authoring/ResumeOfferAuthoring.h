#pragma once

namespace engine {
class Object;
}

// Adds the saved-game offer to the menu screen under `root`: a dimmed layer over the menu with a
// dialog ("Game in progress", the calls and score it stands at, "Resume your game" and "Discard"),
// hidden until the offer finds a saved game.
void addResumeOffer(engine::Object& root);
