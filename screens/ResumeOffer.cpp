/*
 * Offers the saved game found when the menu starts and hands it on to the game screen. The
 * snapshot waits in `saved_`, which also decides whether the panel shows. Resuming passes it
 * through a static of the game controller, which outlives the change of scene; discarding removes
 * it from the store too.
 */
#include "screens/ResumeOffer.h"

#include "core/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "saving/SavedGameStore.h"
#include "screens/MenuScript.h"

#include <nlohmann/json.hpp>

void ResumeOffer::start() {
    saved_ = SavedGameStore::instance().load();
    if (auto* text = summaryText.get(); text && saved_)
        text->setMessage(i18n::tr("resume.summary")
                             .arg("mode", GametypeLabel(saved_->mode))
                             .arg("called", saved_->called.size())
                             .arg("score", saved_->score));
    if (engine::Object* shown = panel.get())
        shown->setActive(saved_.has_value());
}

void ResumeOffer::ResumeBtnClicked() {
    if (!saved_)
        return;
    engine::Log::info("Resuming the saved game");
    // The mode is read before the snapshot is moved away on the next line.
    MenuScript::myGameType = saved_->mode;
    GameController::savedGameToResume = std::move(saved_);
    // A moved-from optional still counts as holding a value, so it is emptied explicitly; a second
    // click then stops at the check above.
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

i18n::Message ResumeOffer::GametypeLabel(Gametype mode) {
    switch (mode) {
    case Gametype::SingleCardEasy:
        return i18n::tr("mode.single_easy");
    case Gametype::SingleCardHard:
        return i18n::tr("mode.single_hard");
    case Gametype::DualCardEasy:
        return i18n::tr("mode.dual_easy");
    case Gametype::DualCardHard:
        return i18n::tr("mode.dual_hard");
    }
    // Reached only by a value outside the enumerators, which gets an empty message.
    return {};
}

nlohmann::json ResumeOffer::inspect() const {
    return {{"offered", saved_.has_value()},
            {"calls", saved_ ? saved_->called.size() : 0},
            {"score", saved_ ? saved_->score : 0}};
}
