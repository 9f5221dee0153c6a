#pragma once
// Preference keys the menus read and write, and the texts they make from them. Keys that end in a level
// index append the decimal index without padding ("Star0", "TruckMinutes12").
#include <string>

namespace vantor::game {

namespace keys {
inline constexpr const char* FirstRun = "FirstRun";
inline constexpr const char* TruckLevelID = "TruckLevelID";
inline constexpr const char* TruckLevelNum = "TruckLevelNum";
inline constexpr const char* Star = "Star";
inline constexpr const char* TruckMinutes = "TruckMinutes";
inline constexpr const char* TruckSeconds = "TruckSeconds";
inline constexpr const char* Coins = "Coins";
inline constexpr const char* LevelXP = "LevelXP";
inline constexpr const char* TotalPassed = "TotalPassed";
inline constexpr const char* TotalFailed = "TotalFailed";
inline constexpr const char* PassedLevels = "PassedLevels";
inline constexpr const char* TotalCollisions = "TotalCollisions";
inline constexpr const char* AmbientSound = "AmbientSound";
inline constexpr const char* Shaft = "Shaft";
inline constexpr const char* amplifyColor = "amplifyColor";
inline constexpr const char* Quality = "Quality";
inline constexpr const char* Resolution = "Resolution";
// The music volume (0..1); without it the menu music plays at full volume.
inline constexpr const char* MusicVolume = "MusicVolume";
// 1 turns every advert off (tests, and players who bought the game).
inline constexpr const char* NoAdverts = "NoAdverts";
}  // namespace keys

// The value a switch-like preference holds when on.
inline constexpr int kPrefOn = 3;

inline std::string IndexedKey(const char* prefix, int index) { return prefix + std::to_string(index); }

// A number as a person writes it: no trailing zeros, no decimal point for whole values (150, 2.5).
std::string PlainNumber(float value);

// "MM:SS" from minutes and seconds: minutes as a plain number, seconds truncated to whole seconds, each
// with a leading "0" below 10 (2 min 7.6 s gives "02:07", 12 min 30 s "12:30"). Negative or non-finite
// parts read as 0, so a clock that overshot its end never shows a minus sign.
std::string TimeText(float minutes, float seconds);

}  // namespace vantor::game
