// World poses through a chain of turned and scaled parents, and the point, vector and direction transforms
// built on them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

using namespace engine;

namespace {

bool Near(Vector3 a, Vector3 b) { return Vector3::Approximately(a, b, 1e-5f); }
bool Near(Quaternion a, Quaternion b) { return Quaternion::Angle(a, b) < 1e-3f; }

}  // namespace

TEST(TransformChain, WorldPoseComposesEveryLevelInTurn) {
    Runtime runtime;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("transforms"));
    // Root: at (1, 2, 3), a quarter turn about y (x becomes -z, z becomes x), scale 2.
    Transform& root = scene->CreateGameObject("Root")->transform();
    root.SetLocalPosition({1, 2, 3});
    root.SetLocalRotation(Quaternion::Euler(0, 90, 0));
    root.SetLocalScale({2, 2, 2});
    // Child: 1 along the root's x, a quarter turn about x (y becomes z), stretched 3 along its own y.
    Transform& child = scene->CreateGameObject("Child", &root)->transform();
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalRotation(Quaternion::Euler(90, 0, 0));
    child.SetLocalScale({1, 3, 1});
    Transform& leaf = scene->CreateGameObject("Leaf", &child)->transform();
    leaf.SetLocalPosition({0, 1, 0});

    EXPECT_TRUE(Near(child.position(), {1, 2, 1}));
    EXPECT_TRUE(Near(child.lossyScale(), {2, 6, 2}));
    // The leaf's 1 up is 6 m along the child's y, which points along the world's x.
    EXPECT_TRUE(Near(leaf.position(), {7, 2, 1}));
    EXPECT_TRUE(Near(leaf.rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)));
    Vector3 p;
    Quaternion q;
    leaf.GetPositionAndRotation(p, q);
    EXPECT_EQ(p, leaf.position());
    EXPECT_EQ(q, leaf.rotation());
    EXPECT_TRUE(Near(leaf.up(), {1, 0, 0}));

    EXPECT_TRUE(Near(child.TransformPoint({0, 1, 0}), leaf.position()));
    EXPECT_TRUE(Near(child.TransformVector({0, 1, 0}), {6, 0, 0}));
    EXPECT_TRUE(Near(child.TransformDirection({0, 1, 0}), {1, 0, 0}));
    for (Vector3 v : {Vector3{0.5f, -2, 4}, Vector3{-3, 0.25f, 1}}) {
        EXPECT_TRUE(Vector3::Approximately(leaf.InverseTransformPoint(leaf.TransformPoint(v)), v, 1e-4f));
        EXPECT_TRUE(Vector3::Approximately(leaf.InverseTransformVector(leaf.TransformVector(v)), v, 1e-4f));
    }

    // Moving an ancestor moves everything below it; setting a world pose keeps it there.
    root.SetLocalPosition({0, 0, 0});
    EXPECT_TRUE(Near(leaf.position(), {6, 0, -2}));
    leaf.SetPosition({10, 10, 10});
    EXPECT_TRUE(Vector3::Approximately(leaf.position(), {10, 10, 10}, 1e-4f));
    leaf.SetRotation(Quaternion::Euler(0, 0, 45));
    EXPECT_TRUE(Near(leaf.rotation(), Quaternion::Euler(0, 0, 45)));
}

// The local Euler read-back is kept between reads; every way of changing the local rotation (also to one
// equal to it but for the sign of a zero) must give exactly the read-back of the rotation it now holds.
TEST(TransformChain, LocalEulerAnglesFollowEveryChangeOfTheLocalRotation) {
    Runtime runtime;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("euler"));
    Transform& parent = scene->CreateGameObject("Parent")->transform();
    parent.SetLocalRotation(Quaternion::Euler(10, 20, 30));
    Transform& other = scene->CreateGameObject("Other")->transform();
    other.SetLocalRotation(Quaternion::Euler(-35, 170, 5));
    Transform& t = scene->CreateGameObject("Part", &parent)->transform();
    const auto sameBits = [](Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"local rotation", [&] { t.SetLocalRotation(Quaternion::Euler(0, 0, 40)); }},
        {"local Euler angles", [&] { t.SetLocalEulerAngles({15, 250, 80}); }},
        {"world rotation", [&] { t.SetRotation(Quaternion::Euler(5, 6, 7)); }},
        {"rotate", [&] { t.Rotate({0, 30, 0}); }},
        {"copied pose", [&] { t.CopyLocalPose(other); }},
        {"new parent, world pose kept", [&] { t.SetParent(&other); }},
        {"identity", [&] { t.SetLocalRotation(Quaternion(0, 0, 0, 1)); }},
        {"identity with a negative zero", [&] { t.SetLocalRotation(Quaternion(-0.0f, 0, -0.0f, 1)); }},
    };
    for (const Change& c : changes) {
        (void)t.localEulerAngles();  // kept from before the change
        c.apply();
        EXPECT_TRUE(sameBits(t.localEulerAngles(), t.localRotation().eulerAngles())) << c.name;
    }
}
