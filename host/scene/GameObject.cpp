#include "host/scene/GameObject.h"

#include <algorithm>

#include "host/reflect/Reflect.h"
#include "host/scene/Scene.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->type_ = TypeOf<Transform>();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

std::atomic<uint64_t> GameObject::hierarchyEpoch_{1};

bool GameObject::FindActiveInHierarchy() const {
    bool active = true;
    for (const GameObject* g = this; g && active; g = g->parent_) active = g->active_;
    activeInHierarchy_ = active;
    activeEpoch_ = hierarchyEpoch_.load(std::memory_order_relaxed);
    return active;
}

bool GameObject::destroyRequested() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (g->destroyed_) return true;
    return false;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    HierarchyChanged();
    if (scene_) scene_->SendEnableStateTree(this);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* g = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const GameObject* next = nullptr;
        for (const auto& c : g->children_)
            if (c->name == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        g = next;
    }
    return const_cast<GameObject*>(g);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name : name; }

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component || !type.create) return nullptr;
    std::unique_ptr<Object> o = type.create();
    auto* c = static_cast<Component*>(o.release());
    c->type_ = &type;
    return AddComponent(std::unique_ptr<Component>(c));
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    HierarchyChanged();
    if (scene_) scene_->OnComponentAdded(raw);
    return raw;
}

void GameObject::RemoveComponent(Component* c) {
    if (!c || c == transform_) return;
    if (scene_) {
        scene_->Destroy(c);
        return;
    }
    auto it = std::find_if(components_.begin(), components_.end(), [&](const auto& p) { return p.get() == c; });
    if (it != components_.end()) components_.erase(it);
    HierarchyChanged();
}

void GameObject::SendMessage(std::string_view message, const Value& arg) {
    // Handlers may add components or destroy things: walk a snapshot of this object's components.
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_ || !c->type_) continue;
        if (const MethodInfo* m = c->type_->FindMessage(message)) m->invoke(c->type_->self(c), arg);
    }
}

void GameObject::SendMessageUpwards(std::string_view message, const Value& arg) {
    Handle<GameObject> g(this);
    while (GameObject* go = g.get()) {
        GameObject* up = go->parent_;
        go->SendMessage(message, arg);
        g = up;
    }
}

GameObject* GameObject::AddChild(std::unique_ptr<GameObject> child) {
    GameObject* raw = child.get();
    raw->parent_ = this;
    HierarchyChanged();
    children_.push_back(std::move(child));
    if (scene_ && raw->scene_ != scene_) scene_->WakeTree(raw);
    return raw;
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    children_.erase(it);
    out->parent_ = nullptr;
    HierarchyChanged();
    return out;
}

std::vector<std::unique_ptr<GameObject>> GameObject::DetachChildren() {
    std::vector<std::unique_ptr<GameObject>> out = std::move(children_);
    children_.clear();
    for (auto& c : out) c->parent_ = nullptr;
    HierarchyChanged();
    return out;
}

void GameObject::Reparent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* g = newParent; g; g = g->parent_)
        if (g == this) return;  // cannot move under its own descendant
    std::unique_ptr<GameObject> self;
    if (parent_) {
        self = parent_->DetachChild(this);
    } else if (scene_) {
        auto& roots = scene_->roots_;
        auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == this; });
        if (it != roots.end()) {
            self = std::move(*it);
            roots.erase(it);
        }
    }
    if (!self) return;
    HierarchyChanged();
    if (newParent) {
        self->parent_ = newParent;
        newParent->children_.push_back(std::move(self));
    } else if (scene_) {
        scene_->roots_.push_back(std::move(self));
    }
}

void GameObject::SetScene(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetScene(s);
}

}  // namespace engine
