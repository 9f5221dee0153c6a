#pragma once
// A named node of the scene tree: tag, layer, active flag, a transform and a list of components.
// A game object owns its components and its children.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "host/reflect/TypeOf.h"
#include "host/reflect/Value.h"
#include "host/scene/Component.h"
#include "host/scene/Transform.h"

namespace engine {

class Scene;
class TypeInfo;

// dynamic_cast<T*>(c) for a component, remembered per dynamic type: whether a type is a T never changes,
// and component lookups by type are asked every step (a failed dynamic_cast walks the type's bases and
// compares their names). A small cache per T and thread; a miss asks dynamic_cast.
template <class T> T* ComponentCast(Component* c) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(c);
    } else if (!c) {
        return nullptr;
    } else {
        struct Entry {
            const std::type_info* type = nullptr;
            bool isT = false;
        };
        // Eight sets of two, the newer first; the address is hashed, type_info objects sit close together.
        static thread_local Entry cache[8][2];
        const std::type_info* type = &typeid(*c);
        Entry* set = cache[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 61];
        if (set[0].type == type) return set[0].isT ? static_cast<T*>(c) : nullptr;
        if (set[1].type == type) return set[1].isT ? static_cast<T*>(c) : nullptr;
        T* t = dynamic_cast<T*>(c);
        set[1] = set[0];
        set[0] = {type, t != nullptr};
        return t;
    }
}

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return active_; }
    // Remembered until any object in any scene is switched on or off, moves in its hierarchy or gains or
    // loses a component (structureEpoch moves on): the passes of every step ask it of every component.
    bool activeInHierarchy() const {
        return activeEpoch_ == hierarchyEpoch_.load(std::memory_order_relaxed) ? activeInHierarchy_
                                                                               : FindActiveInHierarchy();
    }
    // Moves on whenever any object in any scene is switched on or off, moves in its hierarchy or gains or
    // loses a component: what a walk over objects and their components found holds while it stays.
    static uint64_t structureEpoch() { return hierarchyEpoch_.load(std::memory_order_relaxed); }
    // Switching an object sends OnEnable / OnDisable down its subtree and, the first time, Awake.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    // A destroy of this object or an ancestor is pending (it goes at the end of the frame).
    bool destroyRequested() const;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Scene* scene() const { return scene_; }
    // Descendant by slash-separated names; "" or "." is this object.
    GameObject* FindChild(std::string_view path) const;
    // Slash-separated names from the root down to this object.
    std::string path() const;

    template <class T> T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    Component* AddComponent(std::unique_ptr<Component> c);
    // Deferred like any destroy; the transform cannot be removed.
    void RemoveComponent(Component* c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    }
    // Depth first, this object first; inactive objects are skipped unless asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        GetComponents(out);
        for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

    // Calls the named message handler on every component of this object (SendMessage) or of this object
    // and each ancestor (SendMessageUpwards). No receiver is required.
    void SendMessage(std::string_view message, const Value& arg = {});
    void SendMessageUpwards(std::string_view message, const Value& arg = {});

    GameObject* AddChild(std::unique_ptr<GameObject> child);
    std::unique_ptr<GameObject> DetachChild(GameObject* child);
    // Every child at once, in order (linear, where detaching one by one is quadratic).
    std::vector<std::unique_ptr<GameObject>> DetachChildren();

private:
    friend class Scene;
    friend class Transform;
    void Reparent(GameObject* newParent);
    void SetScene(Scene* s);
    // Forgets every remembered activeInHierarchy.
    static void HierarchyChanged() { hierarchyEpoch_.fetch_add(1, std::memory_order_relaxed); }
    bool FindActiveInHierarchy() const;

    static std::atomic<uint64_t> hierarchyEpoch_;
    mutable uint64_t activeEpoch_ = 0;  // the epoch activeInHierarchy_ was found in; 0: never
    mutable bool activeInHierarchy_ = true;
    bool active_ = true;
    bool destroyed_ = false;
    Transform* transform_ = nullptr;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

template <class T> T* GameObject::AddComponent() {
    auto c = std::make_unique<T>();
    static_cast<Component*>(c.get())->type_ = TypeOf<T>();
    return static_cast<T*>(AddComponent(std::move(c)));
}

template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

}  // namespace engine
