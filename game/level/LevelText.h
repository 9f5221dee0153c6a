#pragma once
// The texts and preference keys the level flow shares with the menus. Every formatter writes into a
// caller's string whose capacity is reused, so per-frame displays allocate nothing.
#include <string>
#include <string_view>

namespace vantor::game {

// Preference keys of the level flow.
namespace keys {
inline constexpr const char* kLevelId = "TruckLevelID";
inline constexpr const char* kLevelNum = "TruckLevelNum";
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kLevelXP = "LevelXP";
inline constexpr const char* kTotalPassed = "TotalPassed";
inline constexpr const char* kTotalFailed = "TotalFailed";
inline constexpr const char* kPassedLevels = "PassedLevels";
inline constexpr const char* kTotalCollisions = "TotalCollisions";
inline constexpr const char* kStar = "Star";
inline constexpr const char* kMinutes = "TruckMinutes";
inline constexpr const char* kSeconds = "TruckSeconds";
}  // namespace keys

// A key that ends in a level index: the decimal index without padding ("Star0", "TruckMinutes12").
std::string IndexedKey(std::string_view prefix, int index);

// A number as a plain text: integral values without a fraction ("2"), others in the shortest form that
// reads back the same ("2.5").
void PlainNumber(float value, std::string& out);

// Minutes and seconds as "MM:SS": the minutes as a plain number and the whole seconds, each with a "0" in
// front when below 10 (2 min 7.6 s gives "02:07", 12 min 30 s "12:30"). A negative part reads as 0, so a
// count that has just crossed zero never shows "01:0-1".
void MinutesSecondsText(float minutes, float seconds, std::string& out);

// The stand-alone countdown's running text: minutes as a plain number, ":" and the whole seconds, with no
// padding (1 min 5.5 s gives "1:5").
void UnpaddedMinutesSecondsText(float minutes, float seconds, std::string& out);

// Elapsed time split into whole minutes (not wrapped at the hour), whole seconds and hundredths.
struct ElapsedParts {
    int minutes = 0, seconds = 0, fraction = 0;
};
ElapsedParts SplitElapsed(double seconds);
// "MM : SS : FF", two digits at least each: 75.25 s gives "01 : 15 : 25", 3600 s gives "60 : 00 : 00".
void ElapsedText(const ElapsedParts& parts, std::string& out);

}  // namespace vantor::game
