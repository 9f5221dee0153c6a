#pragma once
// A cockpit part turned about one axis from its rest pose (a gauge needle, a lever, a pedal): it is given
// base * AngleAxis(angle, axis). A part whose angle, axis and rest pose are those of its last turn, and that
// still holds the rotation that turn gave it, would be given the same rotation again; most parts rest most
// of the time, so such a turn leaves it alone. Anyone else turning the part in between is noticed by the
// rotation it holds.
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"

namespace engine {
class Transform;
}

namespace vantor::cockpit {

class PartTurn {
public:
    void Turn(engine::Transform& part, engine::Quaternion base, float angle, engine::Vector3 axis);

private:
    const engine::Transform* part_ = nullptr;
    float angle_ = 0;
    engine::Vector3 axis_;
    engine::Quaternion base_, rotation_;
};

}  // namespace vantor::cockpit
