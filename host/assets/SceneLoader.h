#pragma once
// Reads scene and prefab files (YAML) into object trees.
//
// Scene file:                                 Prefab file:
//   scene: demo            # optional name      prefab:
//   settings: {gravity: [0, -9.81, 0],            name: Utility
//              fixedDeltaTime: 0.02}              tag: Player
//   objects:                                      components: [...]
//     - name: Ground                              children: [...]
//       tag: Ground
//       layer: 0
//       active: true
//       position: [0, 0, 0]
//       rotation: [0, 90, 0]     # Euler degrees
//       scale: [1, 1, 1]
//       components:
//         - type: BoxCollider
//           size: [100, 1, 100]
//       children: [...]
//     - prefab: aircraft/utility.yaml          # an instance; name, pose, tag... override the root's
//       name: Helicopter
//       overrides:
//         "MainRotor": {VantorRotor: {coreRPM: 424}}   # object path in the prefab ("." its root)
//
// Object references are slash-separated paths relative to the file's root: a scene's top-level objects
// ("Helicopter/MainRotor") or, in a prefab, the prefab's root ("MainRotor", "." for the root itself).
// Asset references are paths under assets/. Every problem is collected with its file, line and column; a
// file with any problem yields nothing to run.
//
// Limits, generous for real content and there so a small hostile file cannot ask for unbounded work: one
// load (a scene or prefab with every prefab it instantiates) creates at most kMaxObjects objects, and
// prefabs nest at most kMaxPrefabDepth files deep. Layers are 0 to 31; gravity is at most 1000 m/s²;
// fixedDeltaTime lies in [0.0001, 0.1] s. File-level limits are in host/assets/YamlFile.h.
#include <memory>
#include <string>
#include <vector>

#include "host/reflect/LoadContext.h"
#include "host/scene/Scene.h"

namespace engine {

struct SceneLoadResult {
    std::string name;
    std::string path;
    Vector3 gravity{0, -9.81f, 0};
    float fixedDeltaTime = 0;  // 0: keep the runtime's
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<LoadProblem> problems;
    bool ok() const { return problems.empty(); }
};

struct PrefabLoadResult {
    std::unique_ptr<GameObject> root;
    std::vector<LoadProblem> problems;
    bool ok() const { return problems.empty() && root != nullptr; }
};

class SceneLoader {
public:
    static constexpr size_t kMaxObjects = 500000;
    static constexpr size_t kMaxPrefabDepth = 12;

    static SceneLoadResult LoadScene(const std::string& fullPath);

    // The same scene load in stages a caller can spread over frames (LoadScene runs them back to back):
    //   Read()   reads and parses the file. It touches no shared state (no objects, assets, log or type
    //            registry), so it may run on another thread: once, before the rest, with nothing else
    //            using this load meanwhile.
    //   Build(n) creates the objects of the next top-level entries: at least one entry, and further ones
    //            while fewer than n objects were made in this call; true once every entry is built or a
    //            problem stopped the reading. Main thread only (objects, components and assets are shared).
    //   Finish() resolves the references and yields the result (with roots only when nothing went wrong).
    // The objects built so far belong to no scene: nothing running sees them until the result is adopted.
    class StagedLoad {
    public:
        explicit StagedLoad(const std::string& fullPath);
        ~StagedLoad();
        StagedLoad(const StagedLoad&) = delete;
        StagedLoad& operator=(const StagedLoad&) = delete;

        void Read();
        bool readFailed() const;
        bool Build(size_t maxObjects);
        // Share of the file's object entries built so far, 0 to 1.
        float builtFraction() const;
        SceneLoadResult Finish();

    private:
        struct State;
        std::unique_ptr<State> state_;
    };
    // A prefab as a detached tree, ready to adopt or copy.
    static PrefabLoadResult LoadPrefab(const std::string& fullPath);
    // Builds the scene of a successful load (its objects wake as a group).
    static std::unique_ptr<Scene> Instantiate(SceneLoadResult&& result);
    // Whether a file is a prefab (has a top-level "prefab:" key) rather than a scene.
    static bool IsPrefabFile(const std::string& fullPath);
};

}  // namespace engine
