#pragma once

// Connects the powerup meter and the number-pick panels to the game's daubs: timely daubs fill
// the meter, a daubed pick lowers the pick count and runs the picked-number panel's close test,
// a used free daub runs the free-daub panel's close test. One listener for the whole process joins
// the game's listeners; each fact reaches its component when it comes, so connecting again is
// harmless.
void ConnectPowerupEvents();
