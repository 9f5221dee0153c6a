// Exact ray tests against the convex shapes colliders build. Bullet casts a ray at a convex shape by an
// iterative support-point search, which costs dozens of iterations against a large box and stops within its
// own tolerance; a box, sphere or capsule has a closed-form answer that costs a few dozen operations.
#include <cmath>

#include "host/physics/detail/PhysicsInternal.h"

namespace engine::physics_detail {
namespace {

// First entry of a ray (from `o` along unit `u`, up to `reach`) into a capsule whose axis runs along
// local axis `k` from -halfHeight to +halfHeight, in the capsule's own frame; a sphere when halfHeight is 0.
// A ray starting inside or on the surface finds nothing.
bool RayCapsule(const btVector3& o, const btVector3& u, btScalar reach, int k, btScalar halfHeight,
                btScalar radius, btScalar& t, btVector3& normal) {
    const btScalar r2 = radius * radius;
    btVector3 axisPoint(0, 0, 0);
    axisPoint[k] = btClamped(o[k], -halfHeight, halfHeight);
    if ((o - axisPoint).length2() <= r2) return false;

    bool found = false;
    btScalar best = reach;
    // Roots of a t^2 + 2 b t + c = 0 in the stable form (no cancellation for distant, small shapes).
    auto entry = [](btScalar a, btScalar b, btScalar c, btScalar& root) {
        btScalar disc = b * b - a * c;
        if (disc < 0 || b >= 0) return false;  // misses, or points away from a surface it is outside of
        root = c / (-b + std::sqrt(disc));
        return true;
    };
    // The side: distance from the axis equals the radius, between the ends.
    if (halfHeight > 0) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        btScalar a = u[i] * u[i] + u[j] * u[j];
        btScalar b = o[i] * u[i] + o[j] * u[j];
        btScalar c = o[i] * o[i] + o[j] * o[j] - r2;
        btScalar root;
        if (a > 0 && c > 0 && entry(a, b, c, root) && root < best) {
            btScalar along = o[k] + u[k] * root;
            if (along >= -halfHeight && along <= halfHeight) {
                best = root;
                normal = o + u * root;
                normal[k] = 0;
                found = true;
            }
        }
    }
    // The end caps (the whole sphere when there is no side).
    for (btScalar end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[k] = end;
        btVector3 oc = o - centre;
        btScalar root;
        if (entry(1, oc.dot(u), oc.length2() - r2, root) && root < best) {
            // The earliest entry into any part is the entry into the whole capsule.
            best = root;
            normal = oc + u * root;
            found = true;
        }
        if (halfHeight == 0) break;
    }
    if (!found) return false;
    t = best;
    normal.safeNormalize();
    return true;
}

}  // namespace

bool HasClosedFormRay(const btCollisionShape& shape) {
    const int type = shape.getShapeType();
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool RayShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
              btScalar& fraction, btVector3& normal) {
    const int type = shape.getShapeType();
    const btTransform inverse = pose.inverse();
    const btVector3 localFrom = inverse * from, localTo = inverse * to;
    btVector3 localNormal;
    if (type == BOX_SHAPE_PROXYTYPE) {
        // Bullet's box casts reach the full half extents (the margin lies inside them).
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        btScalar param = 1;
        if (!btRayAabb(localFrom, localTo, -half, half, param, localNormal) || !(param > 0))
            return false;
        fraction = param;
        localNormal = -localNormal;  // btRayAabb gives the direction into the face; the surface faces out
    } else {
        const btVector3 delta = localTo - localFrom;
        const btScalar length = delta.length();
        if (!(length > 0)) return false;
        int axis = 1;
        btScalar halfHeight = 0, radius;
        if (type == SPHERE_SHAPE_PROXYTYPE) {
            radius = static_cast<const btSphereShape&>(shape).getRadius();
        } else {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            axis = capsule.getUpAxis();
            halfHeight = capsule.getHalfHeight();
            radius = capsule.getRadius();
        }
        btScalar t;
        if (!RayCapsule(localFrom, delta / length, length, axis, halfHeight, radius, t, localNormal))
            return false;
        fraction = t / length;
    }
    if (!(fraction < 1)) return false;
    normal = pose.getBasis() * localNormal;
    return true;
}

}  // namespace engine::physics_detail
