#pragma once

#include "core/GameSnapshot.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string>

// The menu's offer of a game that did not reach its end (the app was closed or killed while it was
// in play): when the menu starts and the saved game store holds one from the last day, `panel`
// shows "Resume your game" and "Discard". Resuming opens the game screen in that state, paused.
class ResumeOffer : public engine::Component {
public:
    engine::WeakRef<engine::Object> panel;     // authored; hidden until a saved game is found
    engine::WeakRef<engine::Text> summaryText; // authored: where the saved game stands

    void ResumeBtnClicked();
    void DiscardBtnClicked();

    nlohmann::json inspect() const override;

protected:
    void start() override;

private:
    // The mode as the menu's picker names it.
    static i18n::Message GametypeLabel(Gametype mode);

    std::optional<GameSnapshot> saved_;
};
