#include "host/scene/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "host/reflect/Reflect.h"
#include "host/runtime/Log.h"

namespace engine {
namespace {

std::vector<Scene::SystemFactory>& factories() {
    static std::vector<Scene::SystemFactory> f;
    return f;
}

uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

void CollectComponents(GameObject* go, std::vector<Component*>& out) {
    for (const auto& c : go->components()) out.push_back(c.get());
    for (const auto& child : go->children()) CollectComponents(child.get(), out);
}

void CollectObjects(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (const auto& child : go->children()) CollectObjects(child.get(), out);
}

}  // namespace

void Scene::RegisterSystemFactory(SystemFactory factory) { factories().push_back(factory); }

Scene::Scene(std::string n) : name(std::move(n)) {
    for (SystemFactory f : factories())
        if (auto s = f(*this)) systems_.push_back(std::move(s));
}

Scene::~Scene() {
    for (auto& s : systems_) s->OnSceneUnloading();
    // Every woken component hears OnDestroy while the whole scene still exists.
    for (Component* c : components_) {
        if (!c || c->destroyed_) continue;
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
    }
    components_.clear();
    pendingStart_.clear();
    startsWaitEpoch_ = 0;
    // Objects go before the systems they are registered with.
    roots_.clear();
    systems_.clear();
}

void Scene::AddSystem(std::unique_ptr<SceneSystem> system) { systems_.push_back(std::move(system)); }

GameObject* Scene::CreateGameObject(std::string objectName, Transform* parent) {
    return Adopt(std::make_unique<GameObject>(std::move(objectName)), parent);
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> root, Transform* parent) {
    GameObject* raw = root.get();
    if (parent && parent->gameObject()->scene() == this) {
        parent->gameObject()->AddChild(std::move(root));  // wakes the tree
    } else {
        roots_.push_back(std::move(root));
        WakeTree(raw);
    }
    return raw;
}

void Scene::AdoptAll(std::vector<std::unique_ptr<GameObject>> roots) {
    std::vector<Component*> batch;
    for (auto& r : roots) {
        r->SetScene(this);
        CollectComponents(r.get(), batch);
        roots_.push_back(std::move(r));
    }
    for (Component* c : batch) {
        components_.push_back(c);
        pendingStart_.push_back(c);
    }
    startsWaitEpoch_ = 0;
    MarkPassesStale();
    std::vector<Handle<Component>> handles(batch.begin(), batch.end());
    for (auto& h : handles)
        if (Component* c = h.get()) Wake(c);
}

void Scene::WakeTree(GameObject* go) {
    go->SetScene(this);
    std::vector<Component*> batch;
    CollectComponents(go, batch);
    for (Component* c : batch) {
        components_.push_back(c);
        pendingStart_.push_back(c);
    }
    startsWaitEpoch_ = 0;
    MarkPassesStale();
    // Awake for the whole tree before anything else, so components can find each other.
    Handle<GameObject> alive(go);
    for (Component* c : batch) {
        if (!alive) break;
        Wake(c);
    }
}

void Scene::OnComponentAdded(Component* c) {
    components_.push_back(c);
    MarkPassesStale();
    pendingStart_.push_back(c);
    startsWaitEpoch_ = 0;
    Wake(c);
}

void Scene::OnComponentRemoved(Component* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) *it = nullptr;
    // A pass may be under way: its list keeps its length, the component's place goes empty.
    for (Pass* pass : {&fixedUpdatePass_, &updatePass_, &lateUpdatePass_}) {
        auto member = std::find(pass->members.begin(), pass->members.end(), c);
        if (member != pass->members.end()) *member = nullptr;
    }
    compactNeeded_ = true;
}

void Scene::MarkPassesStale() {
    fixedUpdatePass_.stale = updatePass_.stale = lateUpdatePass_.stale = true;
}

void Scene::Wake(Component* c) {
    if (c->destroyed_ || !c->gameObject_->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    SendEnableState(c);
}

void Scene::SendEnableState(Component* c) {
    bool on = !c->destroyed_ && c->isActiveAndEnabled();
    if (on && !c->enabledNotified_) {
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        c->enabledNotified_ = true;
        c->OnEnable();
    } else if (!on && c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
    }
}

void Scene::SendEnableStateTree(GameObject* go) {
    std::vector<Component*> batch;
    CollectComponents(go, batch);
    for (Component* c : batch) SendEnableState(c);
}

std::unique_ptr<GameObject> Scene::CloneDetached(const GameObject& original) {
    std::unordered_map<uint64_t, ObjectId> map;
    std::vector<Component*> copies;
    // Builds the copy outside the scene; it wakes when adopted.
    auto cloneTree = [&](auto& self, const GameObject& src) -> std::unique_ptr<GameObject> {
        auto g = std::make_unique<GameObject>(src.name);
        g->tag = src.tag;
        g->layer = src.layer;
        g->active_ = src.active_;
        g->transform_->CopyLocalPose(*src.transform_);
        map[Key(src.id())] = g->id();
        map[Key(src.transform_->id())] = g->transform_->id();
        for (size_t i = 1; i < src.components_.size(); ++i) {
            const Component* c = src.components_[i].get();
            if (c->destroyed_) continue;
            if (!c->type_ || !c->type_->clone) {
                Log::Warning("Cannot copy a component of '" + src.name + "': its type is not registered");
                continue;
            }
            std::unique_ptr<Object> o = c->type_->clone(*c);
            auto* copy = static_cast<Component*>(o.release());
            copy->type_ = c->type_;
            copy->gameObject_ = g.get();
            g->components_.emplace_back(copy);
            map[Key(c->id())] = copy->id();
            copies.push_back(copy);
        }
        for (const auto& child : src.children_) {
            if (child->destroyed_) continue;
            auto cc = self(self, *child);
            cc->parent_ = g.get();
            g->children_.push_back(std::move(cc));
        }
        return g;
    };
    std::unique_ptr<GameObject> copy = cloneTree(cloneTree, original);
    GameObject::HierarchyChanged();
    for (Component* c : copies) {
        void* self = c->type_->self(c);
        for (const FieldInfo* f : c->type_->AllFields())
            f->type->VisitRefs(f->access(self), [&](ObjectId& id) {
                auto it = map.find(Key(id));
                if (it != map.end()) id = it->second;
            });
    }
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    return Adopt(CloneDetached(original), parent);
}

GameObject* Scene::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    // Placed before it wakes, so Awake already sees its final pose.
    std::unique_ptr<GameObject> copy = CloneDetached(original);
    if (parent) {
        copy->transform().SetLocalPosition(parent->InverseTransformPoint(position));
        copy->transform().SetLocalRotation(Quaternion::Inverse(parent->rotation()) * rotation);
    } else {
        copy->transform().SetLocalPosition(position);
        copy->transform().SetLocalRotation(rotation);
    }
    return Adopt(std::move(copy), parent);
}

void Scene::Destroy(Object* target) {
    if (!target) return;
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (go->destroyed_) return;
        go->destroyed_ = true;
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (c->destroyed_ || c == &c->gameObject()->transform()) return;
        c->destroyed_ = true;
    } else {
        return;
    }
    pendingDestroy_.push_back(target);
}

bool Scene::IsDestroyPending(const Object* target) const {
    if (auto* go = dynamic_cast<const GameObject*>(target)) return go->destroyed_;
    if (auto* c = dynamic_cast<const Component*>(target)) return c->destroyed_;
    return false;
}

void Scene::Retire(Component* c) {
    c->destroyed_ = true;
    if (c->enabledNotified_) {
        c->enabledNotified_ = false;
        c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    for (auto& s : systems_) s->OnComponentDestroyed(c);
    OnComponentRemoved(c);
    auto it = std::find(pendingStart_.begin(), pendingStart_.end(), c);
    if (it != pendingStart_.end()) {
        pendingStart_.erase(it);
        startsWaitEpoch_ = 0;  // the places kept in enabledWaiters_ moved
    }
}

void Scene::DestroyNow(GameObject* go) {
    std::vector<Component*> comps;
    CollectComponents(go, comps);
    std::vector<GameObject*> objects;
    CollectObjects(go, objects);
    for (GameObject* g : objects) g->destroyed_ = true;
    for (Component* c : comps) Retire(c);
    for (GameObject* g : objects) for (auto& s : systems_) s->OnObjectDestroyed(g);
    Free(go);
}

void Scene::DestroyNow(Component* c) {
    GameObject* go = c->gameObject();
    Retire(c);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
    GameObject::HierarchyChanged();
}

void Scene::Free(GameObject* go) {
    if (GameObject* p = go->parent_) {
        p->DetachChild(go);  // the returned owner frees it here
        return;
    }
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == go; });
    if (it != roots_.end()) roots_.erase(it);
}

void Scene::FlushDestroyed() {
    // OnDestroy may destroy more: keep going until nothing is pending. Ids guard against targets freed
    // with an ancestor earlier in the list.
    while (!pendingDestroy_.empty()) {
        std::vector<ObjectId> batch;
        for (Object* o : pendingDestroy_) batch.push_back(o->id());
        pendingDestroy_.clear();
        for (ObjectId id : batch) {
            Object* o = Object::Find(id);
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyNow(c);
        }
    }
    if (compactNeeded_) {
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
        compactNeeded_ = false;
    }
}

void Scene::RunStarts() {
    const uint64_t epoch = GameObject::structureEpoch();
    if (startsWaitEpoch_ == epoch) {
        bool enabledSince = false;
        for (size_t i : enabledWaiters_) enabledSince = enabledSince || pendingStart_[i]->enabled;
        if (!enabledSince) return;
    }
    enabledWaiters_.clear();
    size_t n = pendingStart_.size();
    std::vector<Component*> ready;
    // Marked in place (one pass), so a start pass over many components stays linear. Components of inactive
    // objects wait here frame after frame: the test is written out so that waiting costs no calls.
    bool marked = false;
    size_t removed = 0;  // before i, so that a waiting component's place after the compaction is i - removed
    for (size_t i = 0; i < n; ++i) {
        Component* c = pendingStart_[i];
        if (!c) {
            marked = true;
            ++removed;
        } else if (c->started_ || c->destroyed_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy()) {
            // Not Component::isActiveAndEnabled until its object is switched on or moved, or never.
        } else if (c->enabled) {
            c->started_ = true;
            ready.push_back(c);
            pendingStart_[i] = nullptr;
            marked = true;
            ++removed;
        } else {
            enabledWaiters_.push_back(i - removed);
        }
    }
    if (marked)
        pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
    // Before the starts: a component they add clears it, an object they switch on moves the epoch.
    startsWaitEpoch_ = epoch;
    for (Component* c : ready) {
        Handle<Component> alive(c);
        if (alive && !c->destroyed_) c->Start();
    }
}

void Scene::RunPass(Pass& pass) {
    if (pass.stale) {
        pass.members.clear();
        for (Component* c : components_)
            if (c && !(c->missingHooks_ & pass.bit)) pass.members.push_back(c);
        pass.stale = false;
    }
    // Components that arrive during the pass wait for the next one.
    const size_t n = pass.members.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = pass.members[i];
        if (c && c->started_ && !c->destroyed_ && c->enabled && c->gameObject_->activeInHierarchy()) {
            (c->*pass.hook)();
            if (c->missingHooks_ & pass.bit) pass.stale = true;
        }
    }
}

void Scene::RunFixedUpdate(float dt) {
    RunPass(fixedUpdatePass_);
    for (auto& s : systems_) s->FixedStep(dt);
}

void Scene::RunUpdate() { RunPass(updatePass_); }
void Scene::RunLateUpdate() { RunPass(lateUpdatePass_); }

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_)
        if (r->name == first)
            return slash == std::string_view::npos ? r.get() : r->FindChild(path.substr(slash + 1));
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    auto found = FindGameObjectsWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto walk = [&](auto& self, GameObject* g) -> void {
        if (!g->activeSelf() || g->destroyed_) return;
        if (g->tag == tag) out.push_back(g);
        for (const auto& c : g->children()) self(self, c.get());
    };
    for (const auto& r : roots_) walk(walk, r.get());
    return out;
}

}  // namespace engine
