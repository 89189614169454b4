#pragma once

namespace engine {
class Object;
}

// The pages of the daily game's board: the nickname prompt and the board itself, each a hidden
// page under `root`, and the game-over panel's line about the board.
engine::Object& buildNicknamePrompt(engine::Object& root);
engine::Object& buildLeaderboardPage(engine::Object& root);
// The line on the game-over panel's `body`, in place of `hiddenBehind` while it shows.
void buildBoardRow(engine::Object& body, engine::Object& root, engine::Object& hiddenBehind);
