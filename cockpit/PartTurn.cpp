#include "cockpit/PartTurn.h"

#include <cstring>

#include "host/scene/Transform.h"

namespace vantor::cockpit {

namespace {

// Bit for bit: +0 and -0 compare equal but turn differently.
template <class T> bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

void PartTurn::Turn(engine::Transform& part, engine::Quaternion base, float angle, engine::Vector3 axis) {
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
