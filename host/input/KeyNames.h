#pragma once
// Key and game-controller names exactly as SDL spells and reads them, answered from tables written from
// SDL at build time, so bindings check and match the same in a window and in headless runs that load no
// SDL. A key name is SDL's key name ("W", "Left Shift", "PageUp", "Keypad 8", "Space"); looking one up
// accepts what SDL accepts: any case of a scancode name ("pageup"), one character ("w", "ä"), and
// SDL's aliases of character keys ("Return", "Escape").
#include <string>

namespace engine {

class KeyNames {
public:
    // SDL's spelling of a key name ("w" -> "W"); empty when SDL knows no key of that name.
    static std::string Canonical(const std::string& name);
    // The scancode name closest to an unknown one, ignoring case, spaces, dashes and underscores; empty
    // when none is.
    static std::string Suggest(const std::string& name);
    // Whether SDL's game-controller layer knows the axis ("leftx", any case, "+"/"-" prefix allowed) or
    // the button ("a", "dpup", any case).
    static bool IsGamepadAxis(const std::string& name);
    static bool IsGamepadButton(const std::string& name);
};

}  // namespace engine
