/*
 * Turns one daub report into calls on the powerup components, which it looks up anew for each
 * report, so it holds no pointer into a screen.
 */
#include "powerups/PowerupEvents.h"

#include "core/GameListener.h"
#include "powerups/PanelHandler.h"
#include "powerups/PowerupHandler.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/SelectedNumberPanel.h"

namespace {

class PowerupDaubListener : public GameListener {
public:
    void CellDaubed(const DaubReport& daub) override {
        if (daub.picked) {
            // The count goes down before the test, since `Check` reads it: 1 becomes 0 and the
            // panel closes with time still left.
            if (SelectNumberPanel* pick = SelectNumberPanel::inst.get())
                --pick->count;
            if (SelectedNumberPanel* shown = SelectedNumberPanel::inst.get())
                shown->Check();
        }
        if (daub.kind == DaubKind::Free)
            if (PanelHandler* panel = PanelHandler::inst.get())
                panel->Check();
        if (daub.meterPoints > 0)
            Singleton<PowerupHandler>::Instance().GetCurrentFill(daub.meterPoints);
    }
};

} // namespace

void ConnectPowerupEvents() {
    static PowerupDaubListener listener;
    GameListeners::Add(listener);
}
