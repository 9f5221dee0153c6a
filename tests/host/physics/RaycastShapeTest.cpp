// Where rays meet each kind of collider: distance, point and normal on boxes, spheres and capsules (alone and
// on turned bodies), on meshes and hulls, and what a ray that starts inside or stops short finds.
#include <cmath>
#include <functional>

#include "tests/host/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;

namespace {

struct RaycastShapes : PhysicsFixture {
    // Each case gets its own spot, far from the others.
    Vector3 Spot(int i) const { return {100.0f * float(i), 0, 0}; }

    CapsuleCollider* Capsule(GameObject* go, float radius, float height, int direction) {
        auto* c = go->AddComponent<CapsuleCollider>();
        c->radius = radius;
        c->height = height;
        c->direction = direction;
        return c;
    }
    SphereCollider* Sphere(GameObject* go, float radius, Vector3 center = {}) {
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = radius;
        s->center = center;
        return s;
    }
    // A dynamic body at `at`, turned, with gravity off so that it stays where it is put.
    GameObject* TurnedBody(const std::string& name, Vector3 at, Quaternion turn) {
        GameObject* go = Make(name, at);
        go->transform().SetRotation(turn);
        Body(go, 5)->useGravity = false;
        return go;
    }
};

const float kHalfRoot3 = std::sqrt(3.0f) / 2;

}  // namespace

TEST_F(RaycastShapes, RaysMeetEachShapeOnItsSurface) {
    struct Case {
        const char* name;
        Vector3 origin;     // from the case's spot
        Vector3 direction;
        float distance;
        Vector3 normal;
        float tolerance = 2e-4f;  // of the distance, per metre beyond the first
    };
    const Quaternion turn30z = Quaternion::Euler(0, 0, 30);
    const Vector3 faceUp30 = turn30z * Vector3::up();  // (-1/2, sqrt(3)/2, 0)
    std::vector<Case> cases;
    std::vector<Collider*> expected;
    auto add = [&](Collider* c, Case k) {
        expected.push_back(c);
        cases.push_back(k);
    };
    int i = 0;
    // Static shapes.
    add(Box(Make("Box", Spot(i)), {2, 2, 2}), {"box top", {0, 5, 0}, Vector3::down(), 4, Vector3::up()});
    add(Box(Make("Box side", Spot(++i)), {2, 4, 2}), {"box side", {-6, 0.5f, 0.3f}, Vector3::right(), 5, Vector3::left()});
    {
        GameObject* g = Make("Turned box", Spot(++i));
        g->transform().SetRotation(turn30z);
        add(Box(g, {2, 2, 2}), {"turned box face", faceUp30 * 5, -faceUp30, 4, faceUp30});
    }
    add(Sphere(Make("Sphere", Spot(++i)), 1), {"sphere off centre", {0.5f, 5, 0}, Vector3::down(), 5 - kHalfRoot3, {0.5f, kHalfRoot3, 0}});
    add(Sphere(Make("Sphere far", Spot(++i)), 0.25f), {"small sphere from afar", {0, 0, -800}, Vector3::forward(), 799.75f, Vector3::back()});
    add(Capsule(Make("Capsule", Spot(++i)), 0.5f, 3, 1), {"capsule side", {3, 0.5f, 0}, Vector3::left(), 2.5f, Vector3::right()});
    add(Capsule(Make("Capsule cap", Spot(++i)), 0.5f, 3, 1), {"capsule cap, on its axis", {0, 5, 0}, Vector3::down(), 3.5f, Vector3::up()});
    add(Capsule(Make("Capsule cap off", Spot(++i)), 0.5f, 3, 1), {"capsule cap, off its axis", {0.3f, 5, 0}, Vector3::down(), 3.6f, {0.6f, 0.8f, 0}});
    add(Capsule(Make("Capsule x", Spot(++i)), 0.5f, 3, 0), {"capsule along x, its end", {6, 0, 0}, Vector3::left(), 4.5f, Vector3::right()});
    add(Capsule(Make("Capsule z", Spot(++i)), 0.5f, 3, 2), {"capsule along z, its side", {0, 3, 0.4f}, Vector3::down(), 2.5f, Vector3::up()});
    add(Capsule(Make("Short capsule", Spot(++i)), 0.5f, 0.5f, 1), {"capsule shorter than its width: a sphere", {0, -4, 0}, Vector3::up(), 3.5f, Vector3::down()});
    // Colliders of turned bodies, on the body's object and below it.
    {
        GameObject* g = TurnedBody("Body box", Spot(++i), turn30z);
        add(Box(g, {2, 2, 2}), {"body's own box", faceUp30 * 5, -faceUp30, 4, faceUp30});
    }
    {
        GameObject* g = TurnedBody("Body child", Spot(++i), turn30z);
        GameObject* child = Make("Child", {0, 3, 0}, &g->transform());
        add(Box(child, {2, 2, 2}), {"box below a turned body", faceUp30 * 8, -faceUp30, 4, faceUp30});
    }
    {
        // Two levels below a body scaled by 2: each level's 1 m up is 2 m, and the 1 m box is 2 m wide.
        GameObject* g = TurnedBody("Scaled body", Spot(++i), turn30z);
        g->transform().SetLocalScale({2, 2, 2});
        GameObject* mid = Make("Mid", {0, 1, 0}, &g->transform());
        add(Box(Make("Leaf", {0, 1, 0}, &mid->transform()), {1, 1, 1}),
            {"box two levels below a scaled, turned body", faceUp30 * 9, -faceUp30, 4, faceUp30});
    }
    {
        GameObject* g = TurnedBody("Body capsule", Spot(++i), Quaternion::Euler(0, 90, 0));
        // Its local x axis now points along world -z.
        add(Capsule(g, 0.5f, 3, 0), {"capsule on a body turned about y", {0, 0, -5}, Vector3::forward(), 3.5f, Vector3::back()});
    }
    {
        GameObject* g = TurnedBody("Body sphere", Spot(++i), Quaternion::Euler(0, 0, 90));
        // Its local +y centre offset points along world -x.
        add(Sphere(g, 0.5f, {0, 2, 0}), {"sphere off a turned body's origin", {-2, 4, 0}, Vector3::down(), 3.5f, Vector3::up()});
    }
    // Shapes without a closed form take Bullet's tests: a static mesh and a hull on a body.
    const std::vector<Vector3> tetra{{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 2, 0}};
    const std::vector<int> faces{0, 1, 2, 0, 3, 1, 1, 3, 2, 2, 3, 0};
    {
        auto* m = Make("Mesh", Spot(++i))->AddComponent<MeshCollider>();
        m->vertices = tetra;
        m->triangles = faces;
        add(m, {"static mesh", {0, -3, 0}, Vector3::up(), 3, Vector3::down()});
    }
    {
        GameObject* g = TurnedBody("Body hull", Spot(++i), Quaternion::identity());
        auto* m = g->AddComponent<MeshCollider>();
        m->vertices = tetra;
        m->triangles = faces;
        Box(Make("Hull's neighbour", {0, 0, 5}, &g->transform()), {1, 1, 1});
        // Hulls keep Bullet's rounding margin of 1 cm, and its iterative cast's tolerance.
        add(m, {"hull on a body, beside a box", {0, -3, 0}, Vector3::up(), 2.99f, Vector3::down(), 3e-3f});
    }

    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(c.name);
        const Vector3 origin = expected[k]->transform()->root()->position() + c.origin;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(origin, c.direction, hit));
        EXPECT_EQ(hit.collider, expected[k]);
        EXPECT_NEAR(hit.distance, c.distance, c.tolerance * std::max(1.0f, c.distance));
        EXPECT_TRUE(Vector3::Approximately(hit.point, origin + c.direction.normalized() * hit.distance, 1e-3f));
        EXPECT_TRUE(Vector3::Approximately(hit.normal, c.normal.normalized(), 2e-3f))
            << hit.normal.x << ", " << hit.normal.y << ", " << hit.normal.z;
        // The same collider from every hit of the ray, and none past the hit.
        std::vector<RaycastHit> all;
        ASSERT_GE(Physics::RaycastAll(origin, c.direction, all), 1);
        EXPECT_EQ(all.front().collider, expected[k]);
        EXPECT_FALSE(Physics::Raycast(origin, c.direction, hit.distance - 0.01f)) << "a ray that stops short";
    }
}

TEST_F(RaycastShapes, RaysStartingInsideOrLeavingFindNothing) {
    Box(Make("Box", Spot(0)), {2, 2, 2});
    Sphere(Make("Sphere", Spot(1)), 1);
    Capsule(Make("Capsule", Spot(2)), 0.5f, 3, 1);
    GameObject* body = TurnedBody("Body", Spot(3), Quaternion::Euler(0, 0, 30));
    Box(Make("Part", {0, 2, 0}, &body->transform()), {1, 1, 1});
    struct Case {
        const char* name;
        Vector3 origin;
        Vector3 direction;
    } cases[] = {
        {"inside the box", Spot(0) + Vector3{0.2f, 0.3f, 0}, Vector3::up()},
        {"on the box's face, going out", Spot(0) + Vector3{0, 1, 0}, Vector3::up()},
        {"inside the sphere", Spot(1) + Vector3{0, 0.5f, 0}, Vector3::down()},
        {"inside the capsule's cap", Spot(2) + Vector3{0.1f, 1.3f, 0}, Vector3::up()},
        {"inside the capsule's side", Spot(2) + Vector3{0.4f, 0, 0}, Vector3::right()},
        {"away from the box", Spot(0) + Vector3{0, 3, 0}, Vector3::up()},
        {"away from the sphere", Spot(1) + Vector3{0, 0, -3}, Vector3::back()},
        {"past the capsule", Spot(2) + Vector3{0.6f, 5, 0}, Vector3::down()},
        {"inside a body's part", Spot(3) + Quaternion::Euler(0, 0, 30) * Vector3{0, 2.2f, 0}, Vector3::up()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, 50.0f));
        std::vector<RaycastHit> all;
        EXPECT_EQ(Physics::RaycastAll(c.origin, c.direction, all, 50.0f), 0);
    }
}

TEST_F(RaycastShapes, AnAircraftsGroundRaySeesTheGroundThroughItsOwnParts) {
    // The ground ray of a rotor starts among its own aircraft's boxes; its mask leaves them out, triggers
    // are ignored, and the nearest ground below is what it finds, however the aircraft is turned.
    Floor();
    GameObject* pad = Make("Pad zone", {0, 1, 0});
    Box(pad, {10, 2, 10}, true);
    for (Quaternion turn : {Quaternion::identity(), Quaternion::Euler(10, 30, -8)}) {
        GameObject* craft = TurnedBody("Craft", {0, 3, 0}, turn);
        craft->layer = 8;
        Box(craft, {2, 1, 4});
        Box(Make("Skid", {0, -1, 0}, &craft->transform()), {0.2f, 0.2f, 3})->gameObject()->layer = 8;
        GameObject* rotor = Make("Rotor", {0, 1, 0}, &craft->transform());
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(rotor->transform().position(), Vector3::down(), hit, 1000, ~(1 << 8),
                                     QueryTriggerInteraction::Ignore));
        EXPECT_EQ(hit.gameObject()->name, "Floor");
        EXPECT_NEAR(hit.distance, rotor->transform().position().y, 1e-5f);
        EXPECT_TRUE(Vector3::Approximately(hit.normal, Vector3::up(), 1e-6f));
        ASSERT_TRUE(Physics::Raycast(rotor->transform().position(), Vector3::down(), hit, 1000, ~(1 << 8)));
        EXPECT_EQ(hit.gameObject(), pad) << "triggers seen when asked";
        craft->SetActive(false);
    }
}

TEST_F(RaycastShapes, AShapeChangedAfterItWasBuiltIsBuiltAgain) {
    // Each shape is static, then on a body, at its spot; after a step its data changes and the ray down from
    // 10 m above the spot must meet the new surface.
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider*)> change;
        float before, after;  // distance down to the surface
    };
    const Case cases[] = {
        {"a box's size", [&](GameObject* g) { return Box(g, {1, 2, 1}); },
         [](Collider* c) { static_cast<BoxCollider*>(c)->size = {1, 4, 1}; }, 9, 8},
        {"a box's centre", [&](GameObject* g) { return Box(g, {1, 2, 1}); },
         [](Collider* c) { static_cast<BoxCollider*>(c)->center = {0, -1, 0}; }, 9, 10},
        {"a sphere's radius", [&](GameObject* g) { return Sphere(g, 1); },
         [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 2; }, 9, 8},
        {"a capsule's height", [&](GameObject* g) { return Capsule(g, 0.5f, 2, 1); },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 4; }, 9, 8},
        {"a capsule's radius, past half its height", [&](GameObject* g) { return Capsule(g, 0.5f, 2, 1); },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->radius = 1.5f; }, 9, 8.5f},
        {"a capsule's axis", [&](GameObject* g) { return Capsule(g, 0.5f, 2, 1); },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 0; }, 9, 9.5f},
        {"the object's scale", [&](GameObject* g) { return Sphere(g, 1); },
         [](Collider* c) { c->transform()->SetLocalScale({3, 3, 3}); }, 9, 7},
    };
    int spot = 0;
    for (bool onBody : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (onBody ? " on a body" : " alone"));
            const Vector3 at = Spot(++spot);
            GameObject* go = onBody ? TurnedBody(k.name, at, Quaternion::identity()) : Make(k.name, at);
            Collider* c = k.make(go);
            RaycastHit hit;
            Steps(1);
            ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 10, 0}, Vector3::down(), hit));
            EXPECT_EQ(hit.collider, c);
            EXPECT_NEAR(hit.distance, k.before, 1e-4f);
            k.change(c);
            Steps(1);
            ASSERT_TRUE(Physics::Raycast(at + Vector3{0, 10, 0}, Vector3::down(), hit));
            EXPECT_NEAR(hit.distance, k.after, 1e-4f);
        }
    }
}
