#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"
#include "platform/ui/Text.h"

// The privacy page: the player's consent answer, a way to give it again (the consent form is
// shown anew, and the new answer applies from then on) and "Delete my data", which after a
// confirmation erases what the game keeps about the player and starts over as a first launch.
class PrivacyPage : public engine::Component {
public:
    // Authored: the page (the object this component sits on is shown and hidden as a whole), its
    // main dialog, the confirmation dialog and the line that tells the current answer.
    engine::WeakRef<engine::Object> mainPage;
    engine::WeakRef<engine::Object> confirmPage;
    engine::WeakRef<engine::Text> answerText;
    // The confirmation's text, which says so when the game server could not delete the player.
    engine::WeakRef<engine::Text> deleteMessageText;

    // Shows the page on its main dialog.
    void Open();
    void CloseBtnClicked();
    void ConsentAgainBtnClicked();
    void DeleteDataBtnClicked();
    void ConfirmDeleteBtnClicked();
    void CancelDeleteBtnClicked();
    // Erases what the game keeps and starts over as a first launch.
    void EraseEverything();

    nlohmann::json inspect() const override;

protected:
    void onEnable() override;

private:
    void ShowAnswer();
};
