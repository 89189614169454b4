#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Geometry.h"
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
    void awake() override;
    // Each time the panel is shown, the pause dialog pops in and the confirmation is hidden.
    void onEnable() override;

private:
    // Shows `dialog` and lets it grow from width and height 0 back to `authoredScale`, also when
    // it is shown again before its last pop ended.
    static void PopIn(const engine::WeakRef<engine::Object>& dialog, engine::Vec3 authoredScale);

    engine::Vec3 pausePageScale{1, 1, 1};
    engine::Vec3 endNowPageScale{1, 1, 1};
};
