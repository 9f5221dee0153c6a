// Scene and prefab files: any bytes give either a loaded tree or located problems, never a crash or hang.
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "host/assets/SceneLoader.h"
#include "host/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    std::string path = fuzz::WriteInput(data, size, "input.yaml");
    if (engine::SceneLoader::IsPrefabFile(path)) {
        engine::PrefabLoadResult r = engine::SceneLoader::LoadPrefab(path);
        if (!r.ok() && r.problems.empty()) __builtin_trap();  // a failure must say why
    } else {
        engine::SceneLoadResult r = engine::SceneLoader::LoadScene(path);
        for (const engine::LoadProblem& p : r.problems)
            if (p.file.empty() || p.message.empty()) __builtin_trap();
    }
    return 0;
}
