// The data side of rendering: which camera is main, the projection convention, particles and scene files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/assets/SceneLoader.h"
#include "host/math/Quaternion.h"
#include "host/platform/Platform.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ParticleSystem.h"
#include "host/render/RenderMath.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

using namespace engine;

namespace {

// Checks rendering state by reading it back as numbers, with no window and no image. A fixture
// test starts with an empty scene handed to its own Runtime, builds cameras or particle systems in
// it, changes their fields directly and then asks for the result. Time passes for particles when a
// test calls Frame or RunFor, so expected counts follow from rate, lifetime and the seconds run.
// The scene pointer is borrowed from the runtime and must not outlive it. The plain tests at the
// matrix and scene file cases set up what they need themselves.
struct RenderFixture : ::testing::Test {
    Runtime runtime;
    Scene* scene = nullptr;
    void SetUp() override { scene = runtime.SetScene(std::make_unique<Scene>("render")); }
    Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        GameObject* g = scene->CreateGameObject(name);
        g->tag = tag;
        return g->AddComponent<Camera>();
    }
};

}  // namespace

TEST_F(RenderFixture, MainCameraIsTheEnabledTaggedOneElseTheFirstEnabled) {
    // With no camera in the scene the lookup gives null, so callers have to allow for that.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("A");
    Camera* b = MakeCamera("B", "MainCamera");
    EXPECT_EQ(Camera::main(), b);
    // Disabling the tagged camera makes the lookup fall back to A, although A has no camera tag.
    b->enabled = false;
    EXPECT_EQ(Camera::main(), a);
    // An inactive object takes its camera out of the choice just as a disabled component does. B
    // is still disabled here, so nothing is left.
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The choice follows the current flags: enabling B again brings it back with no other call.
    b->enabled = true;
    EXPECT_EQ(Camera::main(), b);
}

TEST_F(RenderFixture, CamerasDrawInAscendingDepth) {
    // The deeper camera is created first, so creation order alone would give the wrong answer.
    Camera* high = MakeCamera("High");
    high->depth = 5;
    Camera* low = MakeCamera("Low");
    low->depth = -1;
    std::vector<Camera*> order;
    Camera::AllEnabled(order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], low);
    EXPECT_EQ(order[1], high);
}

TEST_F(RenderFixture, ProjectionKeepsTheLeftHandedFrameRightUpAndForward) {
    // The screen point expected further down is half of this size, so the resolution has to be
    // fixed first.
    Platform::SetResolution(1280, 720, false);
    Camera* cam = MakeCamera("Eye");
    cam->transform()->SetPosition({0, 0, -10});
    Vector3 ahead = cam->WorldToViewportPoint({0, 0, 0});
    // Viewport coordinates run from 0 to 1 with the centre at 0.5, and z is the distance ahead:
    // from z = -10 to the origin is 10.
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToViewportPoint({1, 0, 0}).x, 0.5f);  // +x is to the right
    EXPECT_GT(cam->WorldToViewportPoint({0, 1, 0}).y, 0.5f);  // +y is up
    // Turned 90 degrees to the right (yaw), the camera sees +x straight ahead.
    cam->transform()->SetPosition({-10, 0, 0});
    // Yaw 90 turns forward from +z to +x, so from x = -10 the origin lies dead ahead and lands on
    // the screen centre, 1280 / 2 by 720 / 2.
    cam->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Vector3 p = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(p.x, 640, 1e-2f);
    EXPECT_NEAR(p.y, 360, 1e-2f);
    EXPECT_GT(cam->WorldToViewportPoint({0, 0, -1}).x, 0.5f);  // its right is now -z
}

TEST(RenderMath, RotationMatrixAgreesWithQuaternionRotation) {
    Quaternion q = Quaternion::Euler(20, 130, -35);
    Vector3 v{0.3f, -1.2f, 2.5f};
    // The fourth component is 0 because v is a direction: a translation in the matrix would have
    // no effect on it.
    glm::vec4 m = RotationMatrix(q) * glm::vec4(ToGlm(v), 0.0f);
    Vector3 r = q * v;
    EXPECT_NEAR(m.x, r.x, 1e-5f);
    EXPECT_NEAR(m.y, r.y, 1e-5f);
    EXPECT_NEAR(m.z, r.z, 1e-5f);
}

TEST_F(RenderFixture, ParticlesFollowTheRateChangedEveryFrame) {
    auto* ps = scene->CreateGameObject("Exhaust")->AddComponent<ParticleSystem>();
    // The test runs about 2.5 s in all, far less than this lifetime, so no particle dies and the
    // count changes through emission alone.
    ps->startLifetime = 10;
    ps->emissionRate = 50;
    runtime.RunFor(1.0f);
    // 50 per second for one second gives 50; the margin of one allows for the fraction of a
    // particle still owed at a frame boundary.
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    // An engine spooling down: the rate is set every frame from its power.
    for (int i = 0; i < 50; ++i) {
        ps->emissionRate = 0;
        runtime.Frame(0.02f);
    }
    EXPECT_NEAR(ps->particleCount(), 50, 1);
    // The switch wins over the rate: 1000 per second for 0.5 s would otherwise ask for 500 more.
    ps->emissionEnabled = false;
    ps->emissionRate = 1000;
    runtime.RunFor(0.5f);
    EXPECT_NEAR(ps->particleCount(), 50, 1);
}

// Living particles move when they are read. Read after a long stretch unread (a headless run, a camera
// looking away), they must be exactly where a system read every frame has them: the same frames of
// uneven length, a moving and turning emitter, rates, drag and gravity changed on the way, lifetimes
// changed so that younger particles die first, a burst into a full pool and a clear. A cone of zero
// width makes the two systems' directions the same, whatever their random draws.
TEST_F(RenderFixture, ParticlesReadAfterAStretchUnreadAreWhereParticlesReadEveryFrameAre) {
    GameObject* emitter = scene->CreateGameObject("Emitter");
    // Both systems sit on one object, so they share its position and turn exactly and differ just
    // in how often they are read.
    auto* watched = emitter->AddComponent<ParticleSystem>();
    auto* unread = emitter->AddComponent<ParticleSystem>();
    for (ParticleSystem* ps : {watched, unread}) {
        ps->shapeAngle = 0;
        // At 80 per second and a 3 s lifetime about 240 particles would be alive, so this limit is
        // really reached.
        ps->maxParticles = 60;
        ps->startSpeed = 4;
        ps->gravityModifier = 0.3f;
    }
    const auto expectSame = [&](int frame) {
        const std::vector<ParticleSystem::Particle>& a = watched->particles();
        const std::vector<ParticleSystem::Particle>& b = unread->particles();
        // A failed ASSERT inside a lambda leaves the lambda, not the test. Here that keeps the
        // loop from indexing two lists of different length.
        ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
        // Two empty lists would compare equal and prove nothing.
        ASSERT_FALSE(a.empty()) << "frame " << frame;
        for (size_t i = 0; i < a.size(); ++i) {
            // The comparison is exact, with no tolerance: catching up later has to repeat the same
            // arithmetic, frame by frame, and not approximate it with one long step.
            EXPECT_EQ(a[i].position, b[i].position) << "frame " << frame << ", particle " << i;
            EXPECT_EQ(a[i].velocity, b[i].velocity) << "frame " << frame << ", particle " << i;
            EXPECT_EQ(a[i].age, b[i].age) << "frame " << frame << ", particle " << i;
            EXPECT_EQ(a[i].lifetime, b[i].lifetime) << "frame " << frame << ", particle " << i;
        }
    };
    for (int frame = 0; frame < 700; ++frame) {
        emitter->transform().SetLocalPosition({static_cast<float>(frame) * 0.05f, 2, 0});
        emitter->transform().SetLocalRotation(Quaternion::Euler(0, static_cast<float>(frame) * 1.5f, 0));
        for (ParticleSystem* ps : {watched, unread}) {
            ps->emissionRate = frame % 50 < 25 ? 80.0f : 5.0f;
            // A particle born at frame 99 gets 3 s and one born at frame 100 gets 0.4 s, so the
            // younger is gone first and deaths do not follow birth order.
            ps->startLifetime = frame % 200 < 100 ? 3.0f : 0.4f;
            ps->drag = frame < 350 ? 0.5f : 2.0f;
            if (frame == 420) ps->Emit(30);
            if (frame == 500) ps->Clear();
        }
        if (frame == 600) scene->gravity = {0, -3, 0};
        runtime.Frame(frame % 3 ? 0.02f : 0.013f);
        (void)watched->particles();  // read every frame, as a drawn system is
        // The count has to be right even while the particles themselves are left unread, so it is
        // compared on each frame without calling particles() on the unread system.
        ASSERT_EQ(watched->particleCount(), unread->particleCount()) << "frame " << frame;
        // Reading brings the unread system up to date, so the checks are few and far apart. Frame
        // 300 ends the first long stretch, 450 covers the drag change at 350 and the burst at 420,
        // and 699 covers the clear at 500 and the new gravity at 600.
        if (frame == 300 || frame == 450 || frame == 699) expectSame(frame);
    }
}

TEST_F(RenderFixture, ParticlesDieAfterTheirLifetimeAndStopEndsEmission) {
    auto* ps = scene->CreateGameObject("Smoke")->AddComponent<ParticleSystem>();
    ps->startLifetime = 0.5f;
    ps->emissionRate = 20;
    ps->gravityModifier = -0.1f;
    runtime.RunFor(2.0f);
    EXPECT_NEAR(ps->particleCount(), 10, 1);  // steady state: rate x lifetime
    for (const auto& p : ps->particles()) EXPECT_LT(p.age, p.lifetime);
    EXPECT_TRUE(ps->isPlaying());
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    // Stop leaves living particles alone; 0.6 s outlasts their 0.5 s lifetime, so the last one is
    // gone by then.
    runtime.RunFor(0.6f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderFixture, ParticleCountNeverPassesMaxAndNonLoopingSystemsEnd) {
    auto* ps = scene->CreateGameObject("Dust")->AddComponent<ParticleSystem>();
    ps->looping = false;
    ps->duration = 1;
    ps->startLifetime = 0.5f;
    ps->emissionRate = 1000;
    ps->maxParticles = 30;
    ps->Stop();
    ps->Play();
    // A burst is cut to the room left in the pool: 100 asked for, 30 given.
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 30);
    runtime.RunFor(0.5f);
    EXPECT_LE(ps->particleCount(), 30);
    // Half of the one-second duration has passed, so the system still counts as emitting even
    // though the pool is full.
    EXPECT_TRUE(ps->isEmitting());
    // This reaches 1.6 s. Emission ends at 1 s and the last particle can live until 1.5 s, which
    // leaves a little slack.
    runtime.RunFor(1.1f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(RenderFixture, ParticlesLeaveWithinTheConeAndGrowAndFade) {
    auto* ps = scene->CreateGameObject("Fire")->AddComponent<ParticleSystem>();
    ps->shapeAngle = 10;
    ps->startSpeed = 3;
    ps->startSize = 1;
    ps->endSizeFactor = 3;
    // Stopping and clearing first leaves just the burst of 50 to examine.
    ps->Stop();
    ps->Clear();
    ps->Emit(50);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.magnitude(), 3, 1e-4f);
        // The cone opens along +z, so z over speed is the cosine of the angle off the axis. For 10
        // degrees that is about 0.985, which makes z at least about 2.95.
        EXPECT_GE(p.velocity.z / 3, std::cos(10.0f * 3.14159265f / 180) - 1e-4f);
    }
    ParticleSystem::Particle half;
    half.lifetime = 2;
    half.age = 1;
    // At age 1 of 2 the particle is half way: size goes from 1 towards 3 and stands at 1 + (3 - 1)
    // x 0.5 = 2, and half of the alpha has faded.
    EXPECT_FLOAT_EQ(ps->SizeOf(half), 2);
    EXPECT_FLOAT_EQ(ps->ColorOf(half).a, 0.5f);
}

// A textured pad and an object for the sun; each case appends the sun's components.
constexpr const char* kPadAndSun =
    "scene: look\n"
    "objects:\n"
    "  - name: Pad\n"
    "    components:\n"
    "      - type: MeshRenderer\n"
    "        mesh: Cylinder\n"
    "        material: {color: [0, 1, 0, 0.5], emission: [2, 2, 2, 1], texture: builtin/helipad,\n"
    "                   mainTextureOffset: [0.25, 0]}\n"
    "  - name: Sun\n"
    "    components:\n";

TEST(RenderSceneFile, RenderersLightsAndCamerasReadTheirFields) {
    std::string dir = std::filesystem::temp_directory_path() / "vantor-render-test";
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir + "/scene.yaml");
        f << kPadAndSun << "      - {type: Light, type_: 1}\n";
    }
    SceneLoadResult bad = SceneLoader::LoadScene(dir + "/scene.yaml");
    ASSERT_FALSE(bad.ok());  // the misspelt field is reported with its line
    EXPECT_NE(bad.problems.front().ToString().find("scene.yaml:11"), std::string::npos) << bad.problems.front().ToString();
    {
        std::ofstream f(dir + "/scene.yaml");
        f << kPadAndSun << "      - {type: Light, lightType: Directional, shadows: Soft, intensity: 1.2}\n"
             "      - {type: Camera, fieldOfView: 45, clearFlags: SolidColor}\n";
    }
    SceneLoadResult r = SceneLoader::LoadScene(dir + "/scene.yaml");
    std::string problems;
    for (const auto& p : r.problems) problems += p.ToString() + "\n";
    ASSERT_TRUE(r.ok()) << problems;
    Runtime runtime;
    // The load result is moved into the scene here and must not be used afterwards.
    Scene* scene = runtime.SetScene(SceneLoader::Instantiate(std::move(r)));
    auto* pad = scene->Find("Pad")->GetComponent<MeshRenderer>();
    EXPECT_EQ(pad->mesh, MeshRenderer::Mesh::Cylinder);
    // The file names no blend mode; the material counts as transparent with the 0.5 alpha of its
    // color.
    EXPECT_TRUE(pad->material.transparent());
    // Emission values above 1 are kept as written, not clamped, and the emission field is read
    // back under this property name.
    EXPECT_EQ(pad->material.GetColor("_EmissionColor"), Color(2, 2, 2, 1));
    EXPECT_EQ(pad->material.mainTextureOffset, Vector2(0.25f, 0));
    auto* sun = scene->Find("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->type, Light::Type::Directional);
    EXPECT_EQ(sun->shadows, Light::Shadows::Soft);
    EXPECT_FLOAT_EQ(scene->Find("Sun")->GetComponent<Camera>()->fieldOfView, 45);
    std::filesystem::remove_all(dir);
}
