#pragma once
// Preference keys only the menus read and write (the level flow's keys, IndexedKey and the time texts are in
// game/level/LevelText.h).
#include "game/level/LevelText.h"

namespace vantor::game {

namespace keys {
inline constexpr const char* kFirstRun = "FirstRun";
inline constexpr const char* kAmbientSound = "AmbientSound";
inline constexpr const char* kShaft = "Shaft";
inline constexpr const char* kAmplifyColor = "amplifyColor";
inline constexpr const char* kQuality = "Quality";
inline constexpr const char* kResolution = "Resolution";
// The music volume (0..1); without it the menu music plays at full volume.
inline constexpr const char* kMusicVolume = "MusicVolume";
// 1 turns every advert off (tests, and players who bought the game).
inline constexpr const char* kNoAdverts = "NoAdverts";
}  // namespace keys

// The value a switch-like preference holds when on.
inline constexpr int kPrefOn = 3;

}  // namespace vantor::game
