#include "host/scene/Transform.h"

#include "host/reflect/Reflect.h"
#include "host/scene/GameObject.h"

namespace engine {

VANTOR_REGISTER_COMPONENT(Transform)

Transform* Transform::parent() const {
    GameObject* p = gameObject()->parent();
    return p ? &p->transform() : nullptr;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform*>(t);
}

Vector3 Transform::localEulerAngles() const {
    // Keyed by the rotation's bits, not the version: a part set again to the rotation it holds (a resting
    // needle) still reads back without the trigonometry.
    return localEuler_.Of(localRotation_);
}

Transform::WorldPose Transform::World() const {
    const Transform* p = parent();
    if (!p) return {localPosition_, localRotation_, localScale_};
    const WorldPose up = p->World();
    return {up.position + up.rotation * Vector3::Scale(up.scale, localPosition_), up.rotation * localRotation_,
            Vector3::Scale(up.scale, localScale_)};
}

Vector3 Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    const WorldPose up = p->World();
    return up.position + up.rotation * Vector3::Scale(up.scale, localPosition_);
}

void Transform::GetPositionAndRotation(Vector3& position, Quaternion& rotation) const {
    const WorldPose w = World();
    position = w.position;
    rotation = w.rotation;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    SetLocalRotation(par ? Quaternion::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    const WorldPose w = World();
    return w.position + w.rotation * Vector3::Scale(w.scale, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    const WorldPose w = World();
    Vector3 local = Quaternion::Inverse(w.rotation) * (p - w.position);
    Vector3 s = w.scale;
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    const WorldPose w = World();
    return w.rotation * Vector3::Scale(w.scale, v);
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 local = Quaternion::Inverse(rotation()) * v;
    Vector3 s = lossyScale();
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
    Quaternion r = Quaternion::Euler(eulerDeg);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 d = worldPosition - position();
    if (d.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    Vector3 p = position();
    Quaternion r = rotation();
    gameObject()->Reparent(newParent ? newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(r);
    }
    ++version_;
}

int Transform::childCount() const { return static_cast<int>(gameObject()->children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& c = gameObject()->children();
    if (index < 0 || index >= static_cast<int>(c.size())) return nullptr;
    return &c[static_cast<size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    const GameObject* go = gameObject()->FindChild(path);
    return go ? &const_cast<GameObject*>(go)->transform() : nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace engine
