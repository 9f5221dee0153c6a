#include "cockpit/PartTurn.h"

#include "host/math/SameBits.h"
#include "host/scene/Transform.h"

namespace vantor::cockpit {

void PartTurn::Turn(engine::Transform& part, engine::Quaternion base, float angle, engine::Vector3 axis) {
    using engine::SameBits;  // +0 and -0 compare equal but turn differently
    if (part_ == &part && SameBits(angle_, angle) && SameBits(axis_, axis) && SameBits(base_, base) &&
        SameBits(rotation_, part.localRotation()))
        return;
    part.SetLocalRotation(base * engine::Quaternion::AngleAxis(angle, axis));
    part_ = &part;
    angle_ = angle;
    axis_ = axis;
    base_ = base;
    rotation_ = part.localRotation();
}

}  // namespace vantor::cockpit
