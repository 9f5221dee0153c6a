#include "host/input/KeyNames.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "host/input/detail/KeyNameTable.h"

namespace engine {
namespace {

using detail::kScancodeCount;

// SDL compares names byte by byte with ASCII case folding.
bool SameIgnoringCase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// A code point as UTF-8, as SDL writes key names of characters beyond ASCII.
std::string Utf8(uint32_t c) {
    std::string out;
    if (c <= 0x7f) {
        out += static_cast<char>(c);
    } else if (c <= 0x7ff) {
        out += static_cast<char>(0xc0 | ((c >> 6) & 0x1f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c <= 0xffff) {
        out += static_cast<char>(0xe0 | ((c >> 12) & 0x0f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | ((c >> 18) & 0x07));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
    return out;
}

// The key a name of one UTF-8 character stands for: its code point, read as SDL reads it (the lead byte
// sets the length the name must have; the bytes after it are not checked further). 0 when the name is
// longer or shorter than its lead byte says.
uint32_t CharacterKey(const unsigned char* s, size_t length) {
    const size_t wanted = s[0] >= 0xf0 ? 4 : s[0] >= 0xe0 ? 3 : 2;
    if (length != wanted) return 0;
    uint32_t key = s[0] & (wanted == 4 ? 0x07 : wanted == 3 ? 0x0f : 0x1f);
    for (size_t i = 1; i < wanted; ++i) key = (key << 6) | (s[i] & 0x3f);
    return key;
}

std::string NameOfCharacterKey(uint32_t key) {
    if (key == 0) return {};
    return key < 128 ? detail::kAsciiKeyNames[key] : Utf8(key);
}

}  // namespace

std::string KeyNames::Canonical(const std::string& name) {
    const char* text = name.c_str();
    const size_t length = std::strlen(text);
    if (length == 0) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (bytes[0] >= 0xc0) return NameOfCharacterKey(CharacterKey(bytes, length));
    if (length == 1) return NameOfCharacterKey(bytes[0] >= 'A' && bytes[0] <= 'Z' ? bytes[0] + 32u : bytes[0]);
    for (int i = 0; i < kScancodeCount; ++i)
        if (*detail::kScancodeNames[i] && SameIgnoringCase(text, detail::kScancodeNames[i]))
            return detail::kScancodeKeyNames[i];
    return {};
}

std::string KeyNames::Suggest(const std::string& name) {
    auto squash = [](const std::string& s) {
        std::string out;
        for (char c : s)
            if (c != ' ' && c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = squash(name);
    for (int i = 0; i < kScancodeCount; ++i)
        if (*detail::kScancodeNames[i] && squash(detail::kScancodeNames[i]) == wanted) return detail::kScancodeNames[i];
    return {};
}

bool KeyNames::IsGamepadAxis(const std::string& name) {
    const char* text = name.c_str();
    if (*text == '+' || *text == '-') ++text;
    if (!*text) return false;
    for (int i = 0; i < detail::kGamepadAxisCount; ++i)
        if (SameIgnoringCase(text, detail::kGamepadAxes[i])) return true;
    return false;
}

bool KeyNames::IsGamepadButton(const std::string& name) {
    if (name.empty()) return false;
    for (int i = 0; i < detail::kGamepadButtonCount; ++i)
        if (SameIgnoringCase(name.c_str(), detail::kGamepadButtons[i])) return true;
    return false;
}

}  // namespace engine
