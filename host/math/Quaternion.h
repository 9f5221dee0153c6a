#pragma once
// Unit quaternion rotations in the engine's left-handed frame (x right, y up, z forward).
// Euler angles are degrees applied z first, then x, then y (yaw outermost): q = qy * qx * qz.
// eulerAngles() reads back each angle in [0, 360); pitch (x) stays within +-90 degrees, so it is
// folded into 0..90 or 270..360.
#include "host/math/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleAxis(float angleDeg, Vector3 axis);
    // Rotation whose forward (z) is `forward` and whose up leans towards `upwards`.
    static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up());
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    static float Angle(Quaternion a, Quaternion b);
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;

    // Hamilton product and rotation of a vector, inline as they run in every pose computation; the terms
    // are summed in the same order as glm's, which the rest of this file uses.
    constexpr Quaternion operator*(const Quaternion& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Vector3 operator*(const Vector3& v) const {
        const Vector3 u{x, y, z};
        const Vector3 uv = Vector3::Cross(u, v);
        const Vector3 uuv = Vector3::Cross(u, uv);
        return v + (uv * w + uuv) * 2.0f;
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace engine
