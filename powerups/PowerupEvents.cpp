/*
 * Assigns the daub event handlers, which look up their panel when the event fires, so a panel that
 * has not registered yet is skipped.
 */
#include "powerups/PowerupEvents.h"

#include "core/GameEvents.h"
#include "powerups/PanelHandler.h"
#include "powerups/PowerupHandler.h"
#include "powerups/SelectNumberPanel.h"
#include "powerups/SelectedNumberPanel.h"

void ConnectPowerupEvents() {
    GameEvents::timelyDaub = [](float meterPoints) {
        Singleton<PowerupHandler>::Instance().GetCurrentFill(meterPoints);
    };
    GameEvents::pickedNumberDaubed = [] {
        // Lowered before the other panel's close test, which therefore runs after the count has
        // changed.
        if (SelectNumberPanel* pick = SelectNumberPanel::inst.get())
            --pick->count;
        if (SelectedNumberPanel* shown = SelectedNumberPanel::inst.get())
            shown->Check();
    };
    GameEvents::freeDaubUsed = [] {
        if (PanelHandler* panel = PanelHandler::inst.get())
            panel->Check();
    };
}
