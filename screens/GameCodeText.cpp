/*
 * Writes the running game's code into the text on its own object, and leaves that text unchanged
 * without a game controller.
 */
#include "screens/GameCodeText.h"

#include "core/GameController.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"
#include "records/GameCode.h"

void GameCodeText::onEnable() {
    const GameController* game = GameController::inst.get();
    auto* text = object().getComponent<engine::Text>();
    if (game && text)
        text->setText(GameCode{game->gameType(), game->gameSeed}.text());
}
