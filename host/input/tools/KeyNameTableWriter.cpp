// Writes host/input/detail/KeyNameTable.h's tables as C++ from the SDL it is linked with: the build runs
// it once, so the tables always match the window's SDL.
#include <SDL.h>

#include <cstdio>
#include <string>

namespace {

std::string Quoted(const char* s) {
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s ? s : ""); *p; ++p) {
        char octal[8];
        if (*p == '"' || *p == '\\') out += '\\', out += static_cast<char>(*p);
        else if (*p < 0x20 || *p >= 0x7f) std::snprintf(octal, sizeof octal, "\\%03o", *p), out += octal;
        else out += static_cast<char>(*p);
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp\n", argv[0]);
        return 2;
    }
    static_assert(SDL_NUM_SCANCODES == 512, "host/input/detail/KeyNameTable.h sizes its tables for 512 scancodes");
    std::string out = "// Written by KeyNameTableWriter from SDL " + std::to_string(SDL_MAJOR_VERSION) + "." +
                      std::to_string(SDL_MINOR_VERSION) + "." + std::to_string(SDL_PATCHLEVEL) +
                      "; do not edit.\n#include \"host/input/detail/KeyNameTable.h\"\n\nnamespace engine::detail {\n\n";
    out += "const char* const kScancodeNames[kScancodeCount] = {\n";
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) out += "    " + Quoted(SDL_GetScancodeName(static_cast<SDL_Scancode>(i))) + ",\n";
    out += "};\n\nconst char* const kScancodeKeyNames[kScancodeCount] = {\n";
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) {
        SDL_Keycode key = SDL_GetKeyFromName(SDL_GetScancodeName(static_cast<SDL_Scancode>(i)));
        out += "    " + Quoted(key == SDLK_UNKNOWN ? "" : SDL_GetKeyName(key)) + ",\n";
    }
    out += "};\n\nconst char* const kAsciiKeyNames[128] = {\n";
    for (int k = 0; k < 128; ++k) out += "    " + Quoted(k == 0 ? "" : SDL_GetKeyName(k)) + ",\n";
    out += "};\n\nconst char* const kGamepadAxes[] = {\n";
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        out += "    " + Quoted(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a))) + ",\n";
    out += "};\nconst int kGamepadAxisCount = " + std::to_string(SDL_CONTROLLER_AXIS_MAX) + ";\n\n";
    out += "const char* const kGamepadButtons[] = {\n";
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        out += "    " + Quoted(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b))) + ",\n";
    out += "};\nconst int kGamepadButtonCount = " + std::to_string(SDL_CONTROLLER_BUTTON_MAX) + ";\n\n}  // namespace engine::detail\n";
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
