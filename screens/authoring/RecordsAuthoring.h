#pragma once

namespace engine {
class Object;
}

// The screens of the game records.

// On the game-over panel's body: the game's code and the "Check this game" button, which opens
// the check page built under `root` (above the panel).
void buildGameCodeRow(engine::Object& body, engine::Object& root);

// On the menu: the "Daily game" tile and the code-entry button above the mode picker, the
// statistics button beside the background store's, and the code-entry and statistics pages,
// hidden until asked for.
void buildRecordsMenu(engine::Object& root);
