// Preference files: any bytes are read (or set aside) without a crash, and whatever was kept saves and
// reads back the same.
#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzInput.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    static const std::string dir = fuzz::ScratchDir() + "/prefs";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    static const int set = setenv("VANTOR_PREFS", (dir + "/prefs.json").c_str(), 1);
    (void)set;
    fuzz::WriteInput(data, size, "prefs/prefs.json");
    engine::Prefs::Reload();
    int before = engine::Prefs::GetInt("TruckLevelNum");
    std::string name = engine::Prefs::GetString("name");
    engine::Prefs::SetFloat("AmbientSound", 0.5f);
    if (engine::Prefs::writable() && !engine::Prefs::Flush()) __builtin_trap();
    engine::Prefs::Reload();
    if (engine::Prefs::writable() &&
        (engine::Prefs::GetInt("TruckLevelNum") != before || engine::Prefs::GetString("name") != name))
        __builtin_trap();
    return 0;
}
