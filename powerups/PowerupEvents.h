#pragma once

// Connects the powerup meter and the number-pick panels to the game's daub events
// (`GameEvents`): timely daubs fill the meter, a daubed pick lowers the pick count and runs the
// picked-number panel's close test, a used free daub runs the free-daub panel's close test. Each
// reaches its component when the event comes, so connecting again is harmless.
void ConnectPowerupEvents();
