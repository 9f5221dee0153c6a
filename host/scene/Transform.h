#pragma once
// Position, rotation and scale of a game object relative to its parent. Every game object has exactly one,
// its first component. World values are derived from the parent chain on request.
#include <string_view>

#include "host/math/EulerReading.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/scene/Component.h"

namespace engine {

enum class Space { World, Self };

template <class T> struct TypeBuilder;

class Transform : public Component {
public:
    // The pose is read by the scene loader itself (position, rotation, scale keys).
    static void Reflect(TypeBuilder<Transform>&) {}

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    // Kept from the last read while the local rotation stays the same bit for bit.
    Vector3 localEulerAngles() const;
    void SetLocalPosition(Vector3 p) { localPosition_ = p; ++version_; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q.normalized(); ++version_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; ++version_; }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    // Both in one walk up the parent chain (physics reads them together).
    void GetPositionAndRotation(Vector3& position, Quaternion& rotation) const;
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Points carry position, rotation and scale; directions only rotation; vectors rotation and scale.
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

    Transform* parent() const;
    Transform* root() const;
    // Moves the object under another parent (null: the scene root). With worldPositionStays the world pose
    // is kept, otherwise the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // Descendant by a slash-separated path of names ("Rotor/Hub"); null when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;

    // Grows whenever the local pose changes; lets physics notice a pose moved by code.
    uint64_t version() const { return version_; }
    // Same local pose as another transform.
    void CopyLocalPose(const Transform& o) {
        localPosition_ = o.localPosition_;
        localRotation_ = o.localRotation_;
        localScale_ = o.localScale_;
        ++version_;
    }

private:
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // The world pose from the root down, each level once: the same arithmetic as asking the parent for its
    // position, rotation and scale in turn, without walking the chain again for each of them.
    WorldPose World() const;

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    // The last local Euler read-back and the rotation it was read from.
    mutable EulerReading localEuler_;
};

}  // namespace engine
