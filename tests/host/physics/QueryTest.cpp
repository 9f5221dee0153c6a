// Ray casts and sphere overlaps: nearest and all hits, distance limits, layer masks, triggers, and what
// the queries see of moving bodies.
#include <algorithm>
#include <functional>

#include "tests/host/physics/PhysicsFixture.h"

using namespace engine;
using enginetest::PhysicsFixture;

namespace {

struct PhysicsQuery : PhysicsFixture {
    Collider* near = nullptr;    // layer 0, box face at z 4.5
    Collider* zone = nullptr;    // trigger, layer 4, face at z 6
    Collider* far = nullptr;     // layer 5, face at z 9.5
    Collider* hull = nullptr;    // body collider, layer 0, face at z 14.5
    Collider* wing = nullptr;    // child of the body, layer 6
    Rigidbody* body = nullptr;

    void SetUp() override {
        PhysicsFixture::SetUp();
        near = Box(Make("Near", {0, 0, 5}), {1, 1, 1});
        GameObject* z = Make("Zone", {0, 0, 7});
        z->layer = 4;
        zone = Box(z, {2, 2, 2}, true);
        GameObject* f = Make("Far", {0, 0, 10});
        f->layer = 5;
        far = Box(f, {1, 1, 1});
        GameObject* craft = Make("Craft", {0, 0, 15});
        body = Body(craft, 10);
        body->useGravity = false;
        hull = Box(craft, {1, 1, 1});
        GameObject* w = Make("Wing", {0, 0, 2}, &craft->transform());
        w->layer = 6;
        wing = Box(w, {1, 1, 1});
    }
};

}  // namespace

TEST_F(PhysicsQuery, RaycastFindsTheNearestColliderItIsAllowedToSee) {
    struct Case {
        const char* name;
        Vector3 origin;
        float maxDistance;
        int mask;
        QueryTriggerInteraction triggers;
        Collider* PhysicsQuery::*expected;  // null member: nothing
        float distance;
    } cases[] = {
        {"nearest", {0, 0, 0}, Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, &PhysicsQuery::near, 4.5f},
        {"too short", {0, 0, 0}, 4.0f, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, nullptr, 0},
        {"past near: the trigger", {0, 0, 5.6f}, 100, Physics::AllLayers, QueryTriggerInteraction::UseGlobal, &PhysicsQuery::zone, 0.4f},
        {"triggers ignored", {0, 0, 5.6f}, 100, Physics::AllLayers, QueryTriggerInteraction::Ignore, &PhysicsQuery::far, 3.9f},
        {"only layer 5", {0, 0, 0}, 100, 1 << 5, QueryTriggerInteraction::Collide, &PhysicsQuery::far, 9.5f},
        {"only layer 6: the body's child", {0, 0, 0}, 100, 1 << 6, QueryTriggerInteraction::Collide, &PhysicsQuery::wing, 16.5f},
        {"layers 0 beyond far", {0, 0, 11}, 100, 1 << 0, QueryTriggerInteraction::Collide, &PhysicsQuery::hull, 3.5f},
        {"mask with nothing in it", {0, 0, 0}, 100, 1 << 7, QueryTriggerInteraction::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(found, c.expected != nullptr);
        EXPECT_EQ(Physics::Raycast(c.origin, {0, 0, 1}, c.maxDistance, c.mask, c.triggers), found);
        if (!found || !c.expected) continue;
        EXPECT_EQ(hit.collider, this->*c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3);
        EXPECT_TRUE(Vector3::Approximately(hit.point, c.origin + Vector3{0, 0, c.distance}, 1e-3f));
        EXPECT_TRUE(Vector3::Approximately(hit.normal, {0, 0, -1}, 1e-3f)) << "facing the ray";
        EXPECT_EQ(hit.rigidbody(), (this->*c.expected)->attachedRigidbody());
    }
    Physics::queriesHitTriggers = false;
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({0, 0, 5.6f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, far) << "the global switch";
    Physics::queriesHitTriggers = true;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::zero())) << "no direction, no ray";
}

TEST_F(PhysicsQuery, RaycastAllListsEveryHitNearestFirst) {
    std::vector<RaycastHit> hits;
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits), 5);
    std::vector<Collider*> order;
    for (const auto& h : hits) order.push_back(h.collider);
    EXPECT_EQ(order, (std::vector<Collider*>{near, zone, far, hull, wing}));
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, hits, 12.0f, ~(1 << 5), QueryTriggerInteraction::Ignore), 1);
    EXPECT_EQ(hits[0].collider, near);
    // A ray that starts inside a collider does not report it.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 5}, {0, 0, 1}, hits, 3.0f), 1);
    EXPECT_EQ(hits[0].collider, zone);
}

TEST_F(PhysicsQuery, OverlapSphereFindsEachTouchingColliderOnce) {
    std::vector<Collider*> found;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 16}, 1.2f, found), 2);
    EXPECT_NE(std::find(found.begin(), found.end(), hull), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), wing), found.end());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 16}, 1.2f, found, 1 << 6), 1);
    EXPECT_EQ(found.front(), wing);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 7}, 0.1f, found), 1) << "inside the trigger";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 7}, 0.1f, found, Physics::AllLayers, QueryTriggerInteraction::Ignore), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 100.0f, found), 5);
    EXPECT_EQ(Physics::OverlapSphere({0, 50, 5}, 1.0f, found), 0);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, -1.0f, found), 0);
}

TEST_F(PhysicsQuery, QueriesSeeBodiesWhereTheLastStepLeftThem) {
    body->SetVelocity({0, 50, 0});
    Steps(1);  // the body is now 1 m up
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 100, 1 << 0, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, hull);
    EXPECT_FALSE(Physics::Raycast({0, 0, 12}, {0, 0, 1}, 100, 1 << 0));
    // A new collider is found before any step.
    Collider* fresh = Box(Make("Fresh", {0, 30, 0}), {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, Vector3::up(), hit));
    EXPECT_EQ(hit.collider, fresh);
}

using PhysicsStaticQuery = PhysicsFixture;

TEST_F(PhysicsStaticQuery, AStaticColliderIsFoundWhereverItsObjectWasLastMoved) {
    // A static box two levels down; its parents are siblings of the same transform version.
    GameObject* site = Make("Site");
    GameObject* a = Make("A", {0, 0, 10}, &site->transform());
    GameObject* b = Make("B", {0, 0, 20}, &site->transform());
    ASSERT_EQ(a->transform().version(), b->transform().version());
    GameObject* post = Make("Post", {0, 0, 0}, &a->transform());
    Collider* box = Box(post, {1, 1, 1});
    Steps(1);
    // The distance from the origin along +z to the first face met.
    auto faceAt = [&] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit) && hit.collider == box ? hit.distance : -1.0f;
    };
    ASSERT_NEAR(faceAt(), 9.5f, 1e-4f);
    struct Change {
        const char* name;
        std::function<void()> apply;
        float face;
    } changes[] = {
        {"its own local pose", [&] { post->transform().SetLocalPosition({0, 0, 2}); }, 11.5f},
        {"its parent's", [&] { a->transform().SetLocalPosition({0, 0, 30}); }, 31.5f},
        {"the root's turn", [&] { site->transform().SetLocalRotation(Quaternion::Euler(0, 180, 0)); }, -1},
        {"the root's move", [&] {
             site->transform().SetLocalRotation(Quaternion::identity());
             site->transform().SetLocalPosition({0, 0, 5});
         }, 36.5f},
        // Moved by the hierarchy alone, under a sibling of the same version: no local pose changes.
        {"another parent", [&] {
             a->transform().SetLocalPosition({0, 0, 10});
             while (b->transform().version() < a->transform().version()) b->transform().SetLocalPosition({0, 0, 20});
             Steps(1);
             ASSERT_NEAR(faceAt(), 16.5f, 1e-4f);
             ASSERT_EQ(a->transform().version(), b->transform().version());
             b->AddChild(a->DetachChild(post));
         }, 26.5f},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        Steps(1);
        EXPECT_NEAR(faceAt(), c.face, 1e-4f);
    }
}

TEST_F(PhysicsStaticQuery, QueriesAskTheWorldOfTheSceneActiveNow) {
    // Each scene replaces the last, very likely where it was freed: every query must reach the new world.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        runtime.SetScene(nullptr);
        scene = runtime.SetScene(std::make_unique<Scene>("scene-" + std::to_string(i)));
        Collider* box = Box(Make("Box", {0, 0, 5.0f + float(i)}), {1, 1, 1});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.collider, box);
        EXPECT_NEAR(hit.distance, 4.5f + float(i), 1e-5f);
    }
    runtime.SetScene(nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100));
}
