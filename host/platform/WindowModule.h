#pragma once
// The window, its renderer and interface painter, the scripted window events, the sound output and the
// `play` verb live in a shared object beside the program (libvantor_window.so), loaded only when a
// window is wanted. Headless programs (`vantor sim`, `vantor check`, the Python module, tests that draw
// nothing) therefore map none of SDL, OpenGL, OpenAL, Dear ImGui or their dependencies, and start and
// run the same with or without the module installed.
//
// The module is looked for in exactly one place: the directory of the running program, as the kernel
// names it (/proc/self/exe). No environment variable, search path or working directory can change which
// code is loaded. Once loaded it stays for the life of the process.
#include <string>

namespace engine {

class WindowModule {
public:
    // Where the module is looked for: "<directory of the program>/libvantor_window.so".
    static std::string Path();
    // Loads the module once (later calls answer the first call's outcome); false with `error` naming the
    // file and the loader's reason when it is missing or cannot be loaded.
    static bool Load(std::string& error);
    static bool loaded();
    // An entry point the module exports with C linkage; null when not loaded or not there.
    static void* Symbol(const char* name);
};

}  // namespace engine
