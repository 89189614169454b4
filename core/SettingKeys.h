#pragma once

#include <string_view>

// The keys of the stored settings, in one place. An absent integer reads as 0, an absent string
// as empty.
namespace SettingKeys {

inline constexpr std::string_view GameCount = "GameCount";
// The first use of each powerup: 0 until the powerup was offered (its explanation shown) or used.
inline constexpr std::string_view ExtraBallPowerup = "extraballPowerup";
inline constexpr std::string_view FreeDaubPowerup = "freedaubPowerup";
inline constexpr std::string_view BallTimerPowerup = "balltimerPowerup";
// The switches, 1 on and 0 off; the menu stores 1 for each that is absent.
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Vibration = "Vibration";
inline constexpr std::string_view RatePopup = "RatePopup";
inline constexpr std::string_view SessionCount = "SessionCount";
inline constexpr std::string_view TodayBestScore = "TodayBestScore";
inline constexpr std::string_view AllTimeBestScore = "AllTimeBestScore";
inline constexpr std::string_view LastSavedDate = "LastSavedDate"; // string, "yyyy-MM-dd"
inline constexpr std::string_view HowToPlay = "howtoplay";
inline constexpr std::string_view LastPlayedDate = "LastPlayedDate"; // string
inline constexpr std::string_view GamesPlayedToday = "GamesPlayedToday";
inline constexpr std::string_view CurrentDay = "CurrentDay";
inline constexpr std::string_view LastCompletedDate = "LastCompletedDate"; // string
inline constexpr std::string_view DaysCompleted = "DaysCompleted";
// The number of the step (its index + 1) whose completion notice is still to show, 0 for none: a
// game screen left before its notice came leaves it to the menu.
inline constexpr std::string_view UnlockNoticeOwed = "UnlockNoticeOwed";
// Unlock strings: one character per item, '1' unlocked and '0' locked.
inline constexpr std::string_view Backgrounds = "Backgrounds";
inline constexpr std::string_view CardFaces = "CardFaces";
inline constexpr std::string_view CardBacks = "CardBacks";
// "BackgroundUnlocked_{0}", one key per store background ({0} its index).
inline constexpr std::string_view BackgroundUnlockedPattern = "BackgroundUnlocked_{}";
inline constexpr std::string_view CurrentSelectedGameBg = "currentSelectedGameBg";
// The options page: switches, 1 on and 0 off, absent reads off (the standard look).
inline constexpr std::string_view ColourSafe = "ColourSafe";
inline constexpr std::string_view LargeNumbers = "LargeNumbers";
inline constexpr std::string_view HighContrast = "HighContrast";
inline constexpr std::string_view CalledChime = "CalledChime";
inline constexpr std::string_view CalledPulse = "CalledPulse";
inline constexpr std::string_view OneToGo = "OneToGo";
// No screen shake, pops that do not overshoot, no confetti, shorter celebrations; on from the start
// where the system asks for less motion (a browser's prefers-reduced-motion).
inline constexpr std::string_view ReducedMotion = "ReducedMotion";
// The card face and back in use: 0 the standard one, n the unlockable item n - 1.
inline constexpr std::string_view CardFace = "CardFace";
inline constexpr std::string_view CardBack = "CardBack";

} // namespace SettingKeys
