#include "host/physics/Collider.h"

#include <algorithm>

#include "host/physics/PhysicsWorld.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/detail/PhysicsInternal.h"
#include "host/reflect/Reflect.h"
#include "host/scene/GameObject.h"

namespace engine {

VANTOR_REGISTER_COMPONENT(Collider)

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& t) {
    t.Field("friction", &PhysicMaterial::friction);
    t.Field("bounciness", &PhysicMaterial::bounciness);
    t.Field("frictionCombine", &PhysicMaterial::frictionCombine);
    t.Field("bounceCombine", &PhysicMaterial::bounceCombine);
}

float PhysicMaterial::Combine(float a, PhysicMaterialCombine ma, float b, PhysicMaterialCombine mb) {
    switch (std::max(ma, mb)) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    return (a + b) * 0.5f;
}

GameObject* Collision::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return collider ? collider->transform() : nullptr; }

bool ColliderGeometry::operator==(const ColliderGeometry& o) const {
    auto sameList = [](const auto* a, const auto* b) {
        return a == b && (!a || a->size() == b->size());
    };
    if (kind != o.kind || !(center == o.center)) return false;
    // Only what a shape of the kind is built from: the polling of every collider each step compares these.
    switch (kind) {
        case Kind::None: return true;
        case Kind::Box: return halfExtents == o.halfExtents;
        case Kind::Sphere: return radius == o.radius;
        case Kind::Capsule: return radius == o.radius && height == o.height && axis == o.axis;
        case Kind::Mesh:
            return scale == o.scale && sameList(vertices, o.vertices) && sameList(triangles, o.triangles);
        case Kind::HeightField:
            return scale == o.scale && size == o.size && resolution == o.resolution && sameList(heights, o.heights);
    }
    return halfExtents == o.halfExtents && radius == o.radius && height == o.height && axis == o.axis &&
           scale == o.scale && sameList(vertices, o.vertices) && sameList(triangles, o.triangles) &&
           sameList(heights, o.heights) && resolution == o.resolution && size == o.size;
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("material", &Collider::material);
}

Collider::~Collider() {
    if (record_) record_->world->UnregisterCollider(*this, false);
}

void Collider::Awake() {
    if (record_ || !gameObject()) return;
    if (PhysicsWorld* w = PhysicsWorld::Of(gameObject()->scene())) w->Register(*this);
}

void Collider::OnEnable() {
    if (!record_) Awake();
    if (record_) {
        record_->needsResolve = true;
        record_->hasRejected = false;
        record_->world->structureDirty = true;
    }
}

void Collider::OnDisable() {
    if (record_) record_->world->owner.ColliderDisabled(*this);
}

void Collider::OnDestroy() {
    if (record_) record_->world->owner.Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (record_ && record_->placed) return record_->body ? record_->body->rb : nullptr;
    for (const GameObject* g = gameObject(); g; g = g->parent())
        for (const auto& c : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

const std::string& Collider::tag() const {
    static const std::string none;
    return gameObject() ? gameObject()->tag : none;
}

bool Collider::CompareTag(std::string_view t) const { return tag() == t; }

int Collider::layer() const { return gameObject() ? gameObject()->layer : 0; }

}  // namespace engine
