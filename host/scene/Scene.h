#pragma once
// A loaded scene: the root game objects, the bookkeeping of lifecycle calls, deferred destroys and the
// systems (physics) that step with it. The runtime drives it; components reach it through their object.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Quaternion.h"
#include "host/scene/GameObject.h"

namespace engine {

// A per-scene service stepped by the runtime inside the fixed step (physics is one).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Once per fixed step, after every component's FixedUpdate.
    virtual void FixedStep(float dt) = 0;
    // A game object is about to be freed (after OnDestroy of its components).
    virtual void OnObjectDestroyed(GameObject*) {}
    // A component is about to be freed.
    virtual void OnComponentDestroyed(Component*) {}
    // The scene is being unloaded: its components are about to hear OnDisable and OnDestroy.
    virtual void OnSceneUnloading() {}
};

class Scene {
public:
    explicit Scene(std::string name = "Untitled");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    std::string path;  // the file it was loaded from, if any
    Vector3 gravity{0, -9.81f, 0};

    GameObject* CreateGameObject(std::string objectName, Transform* parent = nullptr);
    // Takes a whole tree built outside any scene; its components wake up as a group (all Awake first).
    GameObject* Adopt(std::unique_ptr<GameObject> root, Transform* parent = nullptr);
    // Several roots at once: every tree is in the scene before the first Awake.
    void AdoptAll(std::vector<std::unique_ptr<GameObject>> roots);
    // A copy of an object tree (from this scene or a prefab); references inside the copy point at the copy.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Deferred to the end of the frame; destroying twice is harmless. Takes a game object or a component.
    void Destroy(Object* target);
    bool IsDestroyPending(const Object* target) const;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Slash-separated path from a root object ("Helicopter/MainRotor").
    GameObject* Find(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& r : roots_) r->GetComponentsInChildren(out, includeInactive);
        return out;
    }

    void AddSystem(std::unique_ptr<SceneSystem> system);
    // Systems every new scene gets (physics registers itself here).
    using SystemFactory = std::unique_ptr<SceneSystem> (*)(Scene&);
    static void RegisterSystemFactory(SystemFactory factory);
    template <class T> T* GetSystem() const {
        for (const auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // Driven by the runtime, in this order within a frame.
    void RunStarts();
    void RunFixedUpdate(float dt);  // components' FixedUpdate, then each system's FixedStep
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroyed();

    int componentCount() const { return static_cast<int>(components_.size()); }

private:
    friend class GameObject;
    void OnComponentAdded(Component* c);
    void OnComponentRemoved(Component* c);
    void WakeTree(GameObject* go);
    void Wake(Component* c);
    void SendEnableStateTree(GameObject* go);
    void SendEnableState(Component* c);
    void Free(GameObject* go);
    // The components a per-step pass calls, in order of arrival: every component but those found without
    // the pass's hook. Rebuilt at the start of a pass after a component arrives or is found without it.
    struct Pass {
        void (Component::*hook)();
        unsigned char bit;
        std::vector<Component*> members;
        bool stale = true;
    };
    void RunPass(Pass& pass);
    void MarkPassesStale();
    std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void Retire(Component* c);

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<Component*> components_;  // every component in the scene, in order of arrival
    std::vector<Component*> pendingStart_;
    // The structure epoch of RunStarts' last full look at the waiting components. While it holds, those on
    // inactive objects (or never to start) still cannot start: switching an object on or moving it moves
    // the epoch, and a component arriving or leaving sets this to 0. The rest wait only on their own
    // `enabled`, a public field that nothing reports: their places are in enabledWaiters_, looked at every
    // frame.
    uint64_t startsWaitEpoch_ = 0;
    std::vector<size_t> enabledWaiters_;
    std::vector<Object*> pendingDestroy_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    Pass fixedUpdatePass_{&Component::FixedUpdate, Component::kFixedUpdateHook, {}};
    Pass updatePass_{&Component::Update, Component::kUpdateHook, {}};
    Pass lateUpdatePass_{&Component::LateUpdate, Component::kLateUpdateHook, {}};
    bool compactNeeded_ = false;
};

}  // namespace engine
