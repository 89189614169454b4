#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/WeakRef.h"

// The pause panel of the game screen, shown by the game core when the player pauses. It offers
// Resume and End now; End now asks for confirmation on a second dialog. It never touches the time
// scale: play stands still because the game core cleared `startNumber` and `startTimer`.
class PausePage : public engine::Component {
public:
    // Authored with the screen.
    engine::WeakRef<engine::Object> pausePage;  // the pause dialog (Resume, End now)
    engine::WeakRef<engine::Object> endNowPage; // the confirmation dialog (End, Resume)

    // The pause dialog's buttons.
    void ResumeBtnClicked();
    void EndNowBtnClicked();
    // The confirmation dialog's buttons.
    void EndNow_EndBtnClicked();
    void EndNow_ResumeBtnClicked();

protected:
    // Each time the panel is shown, the pause dialog pops in and the confirmation is hidden.
    void onEnable() override;
};
