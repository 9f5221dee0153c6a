// The host spells and reads key and game-controller names without SDL; SDL itself is the reference.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <string>
#include <vector>

#include "host/input/KeyNames.h"

using namespace engine;

namespace {

// What the window's SDL makes of a name: its key's name, or empty when it names no key.
std::string SdlCanonical(const std::string& name) {
    SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    // Going through the key code turns different spellings of a key into the one name SDL prints.
    // The result is copied into a string, so it does not depend on the buffer SDL returns.
    return key == SDLK_UNKNOWN ? std::string{} : SDL_GetKeyName(key);
}

// The cast to unsigned char is needed because tolower and toupper are undefined for negative
// values, which bytes above 127 can be in a plain char.
std::string Cased(std::string s, int (*f)(int)) {
    for (char& c : s) c = static_cast<char>(f(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

TEST(KeyNames, ReadEveryNameAsSdlDoes) {
    // SDL decides what is right for each entry, the odd byte sequences included: Canonical must
    // give the same answer, whether that is a name or empty.
    std::vector<std::string> names = {
        "", "w", "W", "pageup", "PAGEUP", "page up", "Left Shift", "leftshift", "Return", "Enter", "Escape", "Esc",
        "Space", " ", "Delete", "Backspace", "Tab", "Keypad 8", "KP_8", "F13", "AC Back", "ä", "Ä", "€", "\xf0\x9f\x98\x80",
        "äbc", "\xc0\x8d", "\xe0\x80\x8d", "\xe2\x82", "\xe2\x82\xacx", "\xf7\xbf\xbf\xbf", "\xf8\x80\x80\x80\x80",
        "\xc3\x41", "\xc3", "\x80", "\x80x", "1", "/", "Keypad /", "Unknown Key", "W ",
    };
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        const std::string name = SDL_GetScancodeName(static_cast<SDL_Scancode>(i));
        // Scancodes without a name give an empty string, which the list above already covers.
        if (name.empty()) continue;
        names.push_back(name);
        names.push_back(Cased(name, ::tolower));
        names.push_back(Cased(name, ::toupper));
    }
    // Starts at 1 because a zero byte would end the C string handed to SDL.
    for (int b = 1; b < 256; ++b) names.push_back(std::string(1, static_cast<char>(b)));
    for (const std::string& name : names) EXPECT_EQ(KeyNames::Canonical(name), SdlCanonical(name)) << "'" << name << "'";
}

TEST(KeyNames, KnowTheGameControllerNamesSdlKnows) {
    std::vector<std::string> names = {"", "+", "-", "x ", "leftX ", "+a", "-dpup", "trigger", "paddle5"};
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        const std::string n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a));
        // Besides the plain name, a single and a doubled sign are tried, to pin down how much of a
        // prefix is accepted.
        for (const std::string& v : {n, Cased(n, ::toupper), "+" + n, "-" + n, "++" + n}) names.push_back(v);
    }
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const std::string n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        for (const std::string& v : {n, Cased(n, ::toupper), "+" + n}) names.push_back(v);
    }
    for (const std::string& n : names) {
        // Each name goes through both checks, so an axis name must also be judged as a button the
        // way SDL judges it.
        EXPECT_EQ(KeyNames::IsGamepadAxis(n), SDL_GameControllerGetAxisFromString(n.c_str()) != SDL_CONTROLLER_AXIS_INVALID)
            << "axis '" << n << "'";
        EXPECT_EQ(KeyNames::IsGamepadButton(n),
                  SDL_GameControllerGetButtonFromString(n.c_str()) != SDL_CONTROLLER_BUTTON_INVALID)
            << "button '" << n << "'";
    }
}

TEST(KeyNames, SuggestTheScancodeNameAMistypedOneMeant) {
    // Case and separators may differ, as in "page-up" for PageUp, but part of a name is not
    // enough: "shift" suggests nothing.
    const struct {
        const char* typed;
        const char* suggested;
    } cases[] = {{"left shift", "Left Shift"}, {"page-up", "PageUp"}, {"KEYPAD_8", "Keypad 8"}, {"shift", ""}};
    for (const auto& c : cases) EXPECT_EQ(KeyNames::Suggest(c.typed), c.suggested) << c.typed;
}
