/*
 * Loads the saved game once, when the menu starts, and keeps it in `saved_`, whose presence
 * decides whether the panel shows. Resuming hands it to the game controller's static slot, where
 * it outlives the change of scene; discarding also removes it from the store.
 */
#include "screens/ResumeOffer.h"

#include "core/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "saving/SavedGameStore.h"
#include "screens/MenuScript.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

void ResumeOffer::start() {
    saved_ = SavedGameStore::instance().load();
    // A hard single-card game with 12 calls and 300 points reads "One card, 75 balls · 12 called ·
    // score 300".
    if (auto* text = summaryText.get(); text && saved_)
        text->setText(fmt::format("{} · {} called · score {}", GametypeLabel(saved_->mode),
                                  saved_->called.size(), saved_->score));
    if (engine::Object* shown = panel.get())
        shown->setActive(saved_.has_value());
}

void ResumeOffer::ResumeBtnClicked() {
    // A second press finds nothing saved and so cannot load the scene twice.
    if (!saved_)
        return;
    engine::Log::info("Resuming the saved game");
    // The mode is read before the move below takes the snapshot's contents away.
    MenuScript::myGameType = saved_->mode;
    GameController::savedGameToResume = std::move(saved_);
    // An optional that was moved from still counts as holding a value, so it is emptied
    // explicitly; otherwise the check above would pass again.
    saved_.reset();
    if (engine::Object* shown = panel.get())
        shown->setActive(false);
    if (MenuScript* menu = MenuScript::instance.get())
        if (engine::Object* loading = menu->loadingPage.get())
            loading->setActive(true);
    engine().loadScene(2);
}

void ResumeOffer::DiscardBtnClicked() {
    engine::Log::info("Discarded the saved game");
    SavedGameStore::instance().discard();
    saved_.reset();
    if (engine::Object* shown = panel.get())
        shown->setActive(false);
}

std::string ResumeOffer::GametypeLabel(Gametype mode) {
    switch (mode) {
    case Gametype::SingleCardEasy:
        return "One card, 50 balls";
    case Gametype::SingleCardHard:
        return "One card, 75 balls";
    case Gametype::DualCardEasy:
        return "Two cards, 50 balls";
    case Gametype::DualCardHard:
        return "Two cards, 75 balls";
    }
    return "";
}

nlohmann::json ResumeOffer::inspect() const {
    return {{"offered", saved_.has_value()},
            {"calls", saved_ ? saved_->called.size() : 0},
            {"score", saved_ ? saved_->score : 0}};
}
