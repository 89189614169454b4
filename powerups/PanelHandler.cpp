#include "powerups/PanelHandler.h"

#include "core/GameController.h"

#include <nlohmann/json.hpp>

namespace {

constexpr float openSeconds = 10;

void show(const engine::WeakRef<engine::Object>& object, bool shown) {
    if (engine::Object* target = object.get())
        target->setActive(shown);
}

} // namespace

void PanelHandler::onEnable() {
    OpenCountdown(openSeconds, "10");
}

void PanelHandler::Check() {
    GameController* game = GameController::inst.get();
    if (!game)
        return;
    if (current >= 0 && game->starCount > 0)
        return;
    show(game->selectThreeNumberPanel, false);
    show(game->ballsScrollView, true);
    show(game->bottomButtons, true);
    game->ballTimerStart = true;
    game->ContinuePlay();
    game->starCount = 0;
}

nlohmann::json PanelHandler::inspect() const {
    return {{"current", current},
            {"label", label()},
            {"fillAmount", fillAmount()},
            {"shown", object().activeInHierarchy()}};
}
