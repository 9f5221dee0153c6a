#pragma once
// Base of every component. The runtime calls the lifecycle hooks:
//   Awake      once, when the component first exists on an active object (before any Start);
//   OnEnable / OnDisable  when it becomes (in)active;
//   Start      once, before its first Update or FixedUpdate;
//   Update / LateUpdate   every rendered frame, FixedUpdate every fixed step;
//   OnDestroy  once, when the deferred destroy takes effect at the end of a frame.
// Hooks run only while the component is enabled and its object is active in the hierarchy.
#include <string>
#include <vector>

#include "host/reflect/Value.h"
#include "host/scene/Handle.h"
#include "host/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
class Routine;
struct RoutineHandle;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled(o.enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const TypeInfo* typeInfo() const { return type_; }

    bool enabled = true;
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // A destroy of this component or its object is pending.
    bool destroyRequested() const;

    // Component lookup relative to this component's object.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Routines are owned by this component and end with it (and when its object is switched off).
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

private:
    // The per-step hooks. Override them publicly; the base versions are private because they are not empty:
    // the first call of one marks the component as not having that hook, and the scene's pass for it skips
    // the component from then on (most components have one or two of the three).
    enum Hook : unsigned char { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4 };
    virtual void Update() { missingHooks_ |= kUpdateHook; }
    virtual void LateUpdate() { missingHooks_ |= kLateUpdateHook; }
    virtual void FixedUpdate() { missingHooks_ |= kFixedUpdateHook; }

    friend class GameObject;
    friend class Scene;
    GameObject* gameObject_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;     // destroy requested
    bool enabledNotified_ = false;  // OnEnable has been sent and OnDisable not since
    unsigned char missingHooks_ = 0;  // Hook bits of the per-step hooks found not overridden
};

}  // namespace engine
