#pragma once
// SDL's key and game-controller name tables, written at build time from the SDL the window is built
// with (host/input/tools/KeyNameTableWriter.cpp), so headless programs spell names exactly as the
// window does without loading SDL.
namespace engine::detail {

inline constexpr int kScancodeCount = 512;
// SDL_GetScancodeName(i); "" for scancodes without a name.
extern const char* const kScancodeNames[kScancodeCount];
// SDL's name of the key that kScancodeNames[i] looks up (SDL_GetKeyName(SDL_GetKeyFromName(...))); ""
// when none.
extern const char* const kScancodeKeyNames[kScancodeCount];
// SDL_GetKeyName(k) for the keys 0..127 (SDL names some: "Return", "Space"; letters upper case).
extern const char* const kAsciiKeyNames[128];
// Game-controller axis and button names, in SDL's order.
extern const char* const kGamepadAxes[];
extern const int kGamepadAxisCount;
extern const char* const kGamepadButtons[];
extern const int kGamepadButtonCount;

}  // namespace engine::detail
