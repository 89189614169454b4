#pragma once

// The one haptic pulse of the game: a light-impact pulse, given only while the stored "Vibration"
// switch is 1.
void HapticPulse();
