#pragma once

// The sound effects the game core and the powerup meter ask for.
enum class GameSound { CellClick, WrongCellClicked, BingoLine, PowerUpActivated };

// What the game needs of its scene's sound player: one effect by name. The screens' sound player
// implements it with its authored clips and its switch; the game's components hold an authored
// handle to it and play nothing while there is none.
class GameSoundPlayer {
public:
    virtual void PlayGameSound(GameSound sound) = 0;

protected:
    GameSoundPlayer() = default;
    GameSoundPlayer(const GameSoundPlayer&) = default;
    GameSoundPlayer& operator=(const GameSoundPlayer&) = default;
    ~GameSoundPlayer() = default;
};
