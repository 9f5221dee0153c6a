// Health, damage and blasts: damage messages, the contact rules and the impact damage on small physics
// fixtures; blasts on probes; and the default aircraft through a scene: touchdowns at 1, 5 and 15 m/s,
// a destroyed engine, the stripped wreck, its blast and the end of the level attempt.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/LevelFlow.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "ground/VantorExplosion.h"
#include "ground/VantorHealth.h"
#include "host/audio/AudioSource.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/ParticleSystem.h"
#include "host/runtime/Log.h"
#include "powerplant/VantorFuelTank.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"
#include "tests/core/TestAircraft.h"
#include "tests/host/TestComponents.h"
#include "tests/host/physics/PhysicsFixture.h"
#include "tests/support/VantorCommand.h"
#include "weapons/VantorMunition.h"

namespace {

using namespace engine;
using vantor::VantorExplosion;
using vantor::VantorHealth;
using Type = VantorHealth::ComponentType;

// Stands in for the game's level flow and counts what the toolkit asks of it.
struct LevelFlowRecorder : vantor::LevelFlowHandler {
    // Counters rather than flags, so that a test can tell one notification from a repeated one.
    int failurePanels = 0;
    int aircraftDestroyed = 0;
    void ShowFailurePanel() override { ++failurePanels; }
    void AircraftDestroyed() override { ++aircraftDestroyed; }
};

// Runs small physics scenes with a recording level flow installed. The handler is registered
// globally by address while flow belongs to the fixture, so TearDown must clear it before the
// fixture is destroyed.
class Damage : public enginetest::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        vantor::SetLevelFlowHandler(&flow);
    }
    void TearDown() override {
        vantor::SetLevelFlowHandler(nullptr);
        PhysicsFixture::TearDown();
    }
    // The component has not started when this returns. Tests use that gap to set impact speeds, or
    // to deal damage, before the first step runs its start-up.
    VantorHealth* Health(GameObject* go, Type type, float maximum = 100) {
        auto* h = go->AddComponent<VantorHealth>();
        h->componentType = type;
        h->maximumHealth = maximum;
        return h;
    }
    // A 1 m box with health, its underside `gap` above the floor, moving down at `speed` without gravity.
    VantorHealth* FallingBox(Type type, float speed, float gap = 0.05f) {
        // Half the box's height plus the gap puts its underside at y = gap, for a floor whose top
        // is at y = 0. With gravity off, the contact speed is the speed given, which lets cases
        // such as 19.9 and 20.1 m/s fall on either side of a limit.
        GameObject* box = Make("Box", {0, 0.5f + gap, 0});
        Rigidbody* body = Body(box, 100);
        body->useGravity = false;
        body->SetVelocity({0, -speed, 0});
        Box(box, {1, 1, 1});
        return Health(box, type);
    }

    LogCapture log;
    LevelFlowRecorder flow;
};

// The sign of a damage message does not matter: from 100, -30 leaves 70 and +50 leaves 20. The
// last hit of 40 exceeds the 20 left, and health stops at 0 instead of going to -20.
TEST_F(Damage, MessagesTakeTheirMagnitudeAndTheLastPointDestroysOnce) {
    VantorHealth* health = Health(Make("Target"), Type::Munition);
    Steps(1);
    GameObject& target = *health->gameObject();
    struct Hit {
        float value, healthAfter;
    } hits[] = {{-30, 70}, {50, 20}, {-40, 0}};
    for (const Hit& hit : hits) {
        SCOPED_TRACE(hit.value);
        // Checked before each hit, so the target is known to survive until the last one.
        EXPECT_FALSE(health->destroyed);
        target.SendMessageUpwards("VantorDamage", hit.value);
        EXPECT_FLOAT_EQ(health->currentHealth, hit.healthAfter);
    }
    EXPECT_TRUE(health->destroyed);
    EXPECT_EQ(flow.failurePanels, 1) << "a destroyed munition shows the failure panel";
    EXPECT_EQ(flow.aircraftDestroyed, 0) << "but it is no aircraft";
    // More hits on the wreck, and a destroy asked for again, change nothing.
    target.SendMessageUpwards("VantorDamage", -500.0f);
    health->DestroyComponent();
    EXPECT_EQ(flow.failurePanels, 1);
    EXPECT_EQ(health->healthFraction(), 0);
}

// A NaN taken into the health would make every later comparison false, and an infinite hit would
// destroy the part at once. Both are dropped, and the -25 afterwards shows that ordinary damage
// still counts.
TEST_F(Damage, ADamageThatIsNotANumberIsIgnored) {
    VantorHealth* health = Health(Make("Target"), Type::Unspecified);
    Steps(1);
    health->VantorDamage(std::nanf(""));
    health->VantorDamage(-INFINITY);
    EXPECT_FLOAT_EQ(health->currentHealth, 100);
    health->VantorDamage(-25);
    EXPECT_FLOAT_EQ(health->healthFraction(), 0.75f);
}

TEST_F(Damage, HitsBeforeStartCountFromTheFullHealth) {
    VantorHealth* health = Health(Make("Target"), Type::Unspecified, 50);
    // This hit comes before the first step, so the component has not started yet. 50 - 20 must
    // still read 30 once start-up has run, not 50 again.
    health->VantorDamage(-20);
    Steps(1);
    EXPECT_FLOAT_EQ(health->currentHealth, 30) << "start-up must not undo the hit";
}

// Each pair of speeds brackets a limit by 0.1 m/s: 20 for a helicopter, 5 for other types. The
// impact speeds keep their defaults, so no energy-based damage mixes in and a survivor keeps
// exactly 100.
TEST_F(Damage, AContactDestroysAHelicopterAbove20AndAnythingElseAbove5MetresPerSecond) {
    struct Case {
        Type type;
        float speed;
        bool destroyed;
    } cases[] = {
        {Type::Helicopter, 19.9f, false}, {Type::Helicopter, 20.1f, true},
        {Type::Engine, 4.9f, false},      {Type::Engine, 5.1f, true},
        {Type::Unspecified, 5.1f, true},
    };
    Floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.type)) + " at " + std::to_string(c.speed));
        VantorHealth* health = FallingBox(c.type, c.speed);
        Steps(3);
        EXPECT_EQ(health->destroyed, c.destroyed);
        EXPECT_FLOAT_EQ(health->currentHealth, c.destroyed ? 0 : 100) << "the rule takes no hit points";
        // The next box appears at the same place, so this one is removed and a step is run first
        // to keep the two from touching.
        scene->Destroy(health->gameObject());
        Steps(1);
    }
}

// The pad is 1 m thick and centred at -0.5, so its top lies at y = 0, where FallingBox expects the
// floor. 30 m/s is far above the 5 m/s limit, so it is the munition component on the pad that
// spares the falling one.
TEST_F(Damage, MunitionsNeverBreakOnMunitions) {
    GameObject* other = Make("Rocket on the pad", {0, -0.5f, 0});
    Box(other, {10, 1, 10});
    other->AddComponent<vantor::VantorMunition>();
    VantorHealth* health = FallingBox(Type::Munition, 30);
    Steps(3);
    EXPECT_FALSE(health->destroyed);
    EXPECT_EQ(flow.failurePanels, 0);
}

TEST_F(Damage, ImpactsTakeHealthByTheirEnergyAboveWhatIsAbsorbed) {
    VantorHealth* health = Health(Make("Gear"), Type::Helicopter);
    // Setting both speeds turns impact damage on: nothing is lost up to the harmless speed, and
    // the whole maximum is lost at the fatal one.
    health->harmlessImpactSpeed = 3;
    health->fatalImpactSpeed = 12;
    Steps(1);
    // (v^2 - 9) / (144 - 9) of the maximum.
    struct Case {
        float speed, damage;
    } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 100 * 7 / 135.0f}, {5, 100 * 16 / 135.0f}, {12, 100}, {15, 160}};
    // At 5 m/s the result is 100 * (25 - 9) / 135, about 11.85. Below 3 m/s it is held at 0
    // instead of turning negative, but there is no upper cap: 15 m/s gives 100 * 216 / 135 = 160,
    // more than the maximum health.
    for (const Case& c : cases) EXPECT_NEAR(health->ImpactDamage(c.speed), c.damage, 1e-3) << c.speed;

    VantorHealth* off = Health(Make("Rigid"), Type::Helicopter);
    Steps(1);
    EXPECT_EQ(off->ImpactDamage(15), 0) << "impacts take health only when asked to";
}

// The fatal speed has to be above the harmless one, the harmless one not negative, and both
// finite. A pair that breaks this is reported at start-up and leaves impact damage off, so even 50
// m/s costs nothing.
TEST_F(Damage, ImpactSpeedsThatMakeNoSenseAreRefused) {
    struct Case {
        float harmless, fatal;
    } cases[] = {{5, 5}, {6, 4}, {-1, 4}, {0, INFINITY}, {std::nanf(""), 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.harmless) + " / " + std::to_string(c.fatal));
        // Clearing the log makes the count of one below belong to this case's component alone.
        log.Clear();
        VantorHealth* health = Health(Make("Part"), Type::Unspecified);
        health->harmlessImpactSpeed = c.harmless;
        health->fatalImpactSpeed = c.fatal;
        Steps(1);
        EXPECT_EQ(log.Count(LogLevel::Error, "Prerequisites not met on VantorHealth"), 1);
        EXPECT_EQ(health->ImpactDamage(50), 0);
    }
}

TEST_F(Damage, TwoCollidersLandingInOneStepAreOneImpact) {
    Floor();
    // Two skids under one body meet the floor together at 5 m/s.
    GameObject* body = Make("Aircraft", {0, 1.06f, 0});
    Rigidbody* rb = Body(body, 1000);
    rb->useGravity = false;
    rb->SetVelocity({0, -5, 0});
    // The skid's centre ends up at y = 0.06 and it is 0.1 m thick, so its underside starts 0.01 m
    // above the floor. Both skids have the same height and therefore land in the same step.
    Box(Make("SkidLeft", {-1, -1, 0}, &body->transform()), {0.2f, 0.1f, 2});
    Box(Make("SkidRight", {1, -1, 0}, &body->transform()), {0.2f, 0.1f, 2});
    VantorHealth* health = Health(body, Type::Unspecified);
    health->harmlessImpactSpeed = 3;
    health->fatalImpactSpeed = 12;
    Steps(4);
    // One impact at 5 m/s leaves about 88.1. Charging each skid separately would leave about 76.3,
    // well outside the tolerance of 0.5.
    EXPECT_NEAR(health->currentHealth, 100 - 100 * 16 / 135.0f, 0.5);
}

// Damage and impulse both fade linearly from the centre to zero at 45 m. At 9 m the factor is 1 -
// 9/45 = 0.8, which gives 200 * 0.8 = 160 damage and 4000 * 0.8 = 3200 impulse. The target at
// exactly 45 m checks that the edge itself gets nothing.
TEST_F(Damage, ABlastDamagesAndPushesWithinItsRadiusOnly) {
    struct Target {
        float distance;
        float damage;
        float impulse;  // the blast's strength before the physics' own fade
    } targets[] = {{9, -160, 3200}, {30, -200 * (1 - 30 / 45.0f), 4000 * (1 - 30 / 45.0f)}, {45, 0, 0}, {50, 0, 0}};
    std::vector<enginetest::Probe*> probes;
    std::vector<Rigidbody*> bodies;
    for (const Target& t : targets) {
        GameObject* go = Make("Target", {t.distance, 0, 0});
        Rigidbody* rb = Body(go, 100);
        rb->useGravity = false;
        Box(go, {1, 1, 1});
        probes.push_back(go->AddComponent<enginetest::Probe>());
        bodies.push_back(rb);
    }
    Steps(1);
    GameObject* blast = Make("Blast");
    blast->AddComponent<VantorExplosion>();
    Steps(1);
    for (size_t i = 0; i < std::size(targets); ++i) {
        const Target& t = targets[i];
        SCOPED_TRACE(t.distance);
        EXPECT_NEAR(probes[i]->damage, t.damage, 1e-3);
        // The physics fades the impulse once more by the distance to the body's centre of mass.
        float expected = t.impulse * (1 - t.distance / 45) / 100;
        // The fade is applied twice to the push. At 9 m, 3200 * 0.8 / 100 kg gives 25.6 m/s, and
        // at 30 m about 4.4 m/s. The relative part of the tolerance grows with the speed.
        EXPECT_NEAR(bodies[i]->velocity().magnitude(), expected, 0.01f + 0.001f * expected);
        if (expected > 0) {
            EXPECT_GT(bodies[i]->velocity().y, 0) << "the upward modifier lifts what it pushes";
        }
    }
    // Further steps would add to the probe's damage if the blast acted again while its object
    // stays in the scene.
    Steps(5);
    EXPECT_NEAR(probes[0]->damage, -160, 1e-3) << "a blast acts once";
}

TEST_F(Damage, AFlashRunsItsCurveAndAFlashOfNoLengthIsOverAtOnce) {
    GameObject* blast = Make("Blast");
    auto* explosion = blast->AddComponent<VantorExplosion>();
    explosion->explosionRadius = 1;
    Light* light = Make("Flash", {}, &blast->transform())->AddComponent<Light>();
    Steps(1);
    EXPECT_NEAR(light->intensity, 0, 0.05f) << "the default curve starts dark";
    runtime.RunFor(0.5f);
    // The light's intensity is 5 times the curve's value at this time. The tolerance allows for
    // the frames that the run does not hit exactly.
    EXPECT_NEAR(light->intensity, 5 * explosion->LightCurve.Evaluate(0.5f), 0.2f);
    runtime.RunFor(1);
    EXPECT_NEAR(light->intensity, 5, 1e-4) << "it stays where the curve ended";
    EXPECT_NE(blast->scene(), nullptr) << "blasts stay unless asked to go";

    GameObject* instant = Make("Instant");
    auto* zero = instant->AddComponent<VantorExplosion>();
    // Dividing the elapsed time by an exposure of 0 would give NaN or infinity. The flash is
    // expected to go straight to the end of its curve, at full intensity 5.
    zero->exposureTime = 0;
    zero->explosionRadius = 1;
    Light* flash = Make("Flash", {}, &instant->transform())->AddComponent<Light>();
    Steps(3);
    EXPECT_TRUE(std::isfinite(flash->intensity));
    EXPECT_FLOAT_EQ(flash->intensity, 5);
}

TEST_F(Damage, ABlastWithNumbersThatAreNotNumbersDoesNothing) {
    // 3 m is well inside the default 45 m radius, so zero damage on the probe shows that the blast
    // refused to act and not that it fell short.
    GameObject* target = Make("Target", {3, 0, 0});
    Box(target, {1, 1, 1});
    auto* probe = target->AddComponent<enginetest::Probe>();
    GameObject* blast = Make("Blast");
    auto* explosion = blast->AddComponent<VantorExplosion>();
    explosion->damage = std::nanf("");
    // A refused blast must still honour this and remove itself, or it would stay in the scene with
    // nothing left to end it. The handle turns false once the object is gone.
    explosion->removeWhenSpent = true;
    Handle<GameObject> handle(blast);
    Steps(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "Prerequisites not met on VantorExplosion"), 1);
    EXPECT_EQ(probe->damage, 0);
    EXPECT_FALSE(handle);
}

TEST_F(Damage, ASpentBlastRemovesItselfOnceItsParticlesAndSoundHaveEnded) {
    GameObject* blast = Make("Blast");
    auto* explosion = blast->AddComponent<VantorExplosion>();
    explosion->removeWhenSpent = true;
    explosion->explosionRadius = 1;
    auto* fire = blast->AddComponent<ParticleSystem>();
    // The fire emits for 2 s and each particle lives 1 s, so the last one dies about 3 s in. The
    // checks at 1.5 s and 3.5 s lie on either side of that.
    fire->looping = false;
    fire->duration = 2;
    fire->startLifetime = 1;
    Make("Flash", {}, &blast->transform())->AddComponent<Light>();
    Handle<GameObject> handle(blast);
    runtime.RunFor(1.5f);
    ASSERT_TRUE(handle) << "the fire still burns";
    EXPECT_GT(fire->particleCount(), 0);
    runtime.RunFor(2);
    EXPECT_FALSE(handle) << "nothing left to show or hear";
}

// The default aircraft in a scene, with the level flow recorded.
class AircraftDamage : public ::testing::Test {
protected:
    // The handler goes in before the scene loads, so nothing the aircraft does from its first
    // frame on is missed by the recorder.
    void SetUp() override {
        vantor::SetLevelFlowHandler(&flow);
        Load();
    }
    // May be called again within a test for an undamaged aircraft. It replaces the scene and
    // renews aircraft, body and health, so pointers kept from an earlier load must not be used
    // afterwards.
    void Load() {
        ASSERT_TRUE(runtime.LoadSceneFile(std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/ground/touchdown.yaml"));
        aircraft = runtime.scene()->Find("Helicopter");
        ASSERT_NE(aircraft, nullptr);
        body = aircraft->GetComponent<Rigidbody>();
        health = aircraft->GetComponent<VantorHealth>();
        ASSERT_NE(health, nullptr);
    }
    void TearDown() override { vantor::SetLevelFlowHandler(nullptr); }
    // Lifts the aircraft clear of the ground and lets it meet it at `speed` m/s (gravity adds < 1 %).
    void Touchdown(float speed) {
        // One frame lets the aircraft's components start before it is moved and given its speed.
        runtime.Frame(0.02f);
        Vector3 p = aircraft->transform().position();
        aircraft->transform().SetPosition(p + Vector3{0, 0.03f, 0});
        body->SetVelocity({0, -speed, 0});
        runtime.RunFor(1.5f);
    }
    // Looks at direct children only and skips inactive ones. Each match adds 1, because the
    // condition converts to 0 or 1.
    int BlastsUnder(const GameObject& go) const {
        int n = 0;
        for (const auto& child : go.children()) n += child->activeSelf() && child->GetComponent<VantorExplosion>();
        return n;
    }

    LogCapture log;
    LevelFlowRecorder flow;
    Runtime runtime;
    GameObject* aircraft = nullptr;
    Rigidbody* body = nullptr;
    VantorHealth* health = nullptr;
};

TEST_F(AircraftDamage, TouchdownsHurtByTheirSinkSpeed) {
    struct Case {
        float speed;
        float lowest, highest;  // health after the touchdown
    } cases[] = {{1, 1, 1}, {5, 0.85f, 0.91f}};  // 5 m/s: 1 - 16/135 = 0.88
    // Loading anew for each case keeps the damage of one touchdown out of the next. At 1 m/s the
    // fraction must be exactly 1, since the impact is below the harmless speed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Load();
        Touchdown(c.speed);
        EXPECT_GE(health->healthFraction(), c.lowest);
        EXPECT_LE(health->healthFraction(), c.highest);
        EXPECT_FALSE(health->destroyed);
        EXPECT_EQ(flow.aircraftDestroyed, 0);
        EXPECT_NEAR(aircraft->transform().position().y, 1.2f, 0.1f) << "it stands on its skids";
    }
}

TEST_F(AircraftDamage, A15MetrePerSecondImpactLeavesAWreckAndEndsTheAttemptOnce) {
    auto* controller = aircraft->GetComponent<vantor::VantorController>();
    Camera* interior = aircraft->transform().Find("CameraRig/InteriorCamera")->gameObject()->GetComponent<Camera>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(interior, nullptr);
    // The crash destroys the controller, after which the plain pointer may no longer be used. The
    // handle can still be asked whether the object exists.
    Handle<vantor::VantorController> controllerHandle(controller);
    Touchdown(15);
    EXPECT_TRUE(health->destroyed);
    EXPECT_EQ(health->healthFraction(), 0);
    EXPECT_EQ(flow.aircraftDestroyed, 1);
    EXPECT_EQ(flow.failurePanels, 0);

    // Stripped: no controller, control module or rotors, every part's health gone; the wreck stays.
    EXPECT_FALSE(controllerHandle);
    EXPECT_EQ(aircraft->GetComponentInChildren<vantor::VantorControlModule>(true), nullptr);
    EXPECT_EQ(aircraft->GetComponentInChildren<vantor::VantorRotor>(true), nullptr);
    // The argument true includes inactive objects in the search, so a part that is merely switched
    // off cannot hide from these checks.
    for (VantorHealth* part : aircraft->GetComponentsInChildren<VantorHealth>(true)) EXPECT_TRUE(part->destroyed);
    ASSERT_EQ(aircraft->scene(), runtime.scene());
    EXPECT_FLOAT_EQ(body->mass, 200);
    EXPECT_FALSE(interior->gameObject()->activeSelf()) << "the view moves outside";
    for (auto* shaft : aircraft->GetComponentsInChildren<vantor::VantorTurboShaft>())
        EXPECT_EQ(shaft->core.CurrentEngineState, vantor::VantorEngineCore::EngineState::Off);

    // The blast: one for the aircraft (its parts carry no blast of their own), flashing, burning, loud.
    ASSERT_EQ(BlastsUnder(*aircraft), 1);
    GameObject* blast = nullptr;
    // Uses the same conditions as BlastsUnder, whose count of exactly 1 was asserted above, so
    // blast is set when the loop ends.
    for (const auto& child : aircraft->children())
        if (child->activeSelf() && child->GetComponent<VantorExplosion>()) blast = child.get();
    EXPECT_TRUE(blast->GetComponent<AudioSource>()->isPlaying());
    EXPECT_GT(blast->GetComponent<ParticleSystem>()->particleCount(), 0);
    EXPECT_GT(blast->GetComponentInChildren<Light>()->intensity, 0);
    // Taken while the blast still exists, to see later that it has removed itself.
    Handle<GameObject> blastHandle(blast);

    // Its own blast, more damage and more ground contacts change nothing more.
    aircraft->SendMessageUpwards("VantorDamage", -1000.0f);
    // Long enough for the flash, fire and sound to end and for the wreck to settle, so a late
    // second notification would show in the count.
    runtime.RunFor(6);
    EXPECT_EQ(flow.aircraftDestroyed, 1);
    EXPECT_FALSE(blastHandle) << "the blast ends by itself";
    EXPECT_EQ(BlastsUnder(*aircraft), 0);
    EXPECT_NEAR(aircraft->transform().position().y, 1.2f, 0.6f) << "the wreck lies on the ground";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// With no handler registered, losing the aircraft has to get by without calling one. The recorder
// still exists but is no longer installed, so its count stays 0.
TEST_F(AircraftDamage, WithoutALevelTheLossIsOnlyLogged) {
    vantor::SetLevelFlowHandler(nullptr);
    health->DestroyComponent();
    runtime.RunFor(0.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Aircraft Helicopter destroyed"));
    EXPECT_EQ(flow.aircraftDestroyed, 0);
}

TEST_F(AircraftDamage, ADestroyedEngineStopsWhileTheOtherRuns) {
    auto* controller = aircraft->GetComponent<vantor::VantorController>();
    runtime.Frame(0.02f);
    controller->TurnOnEngines();
    // The engines need time to run up. Both are then asserted Active, so that finding one Off
    // later means the damage stopped it and not that it never started.
    runtime.RunFor(6);
    auto shafts = aircraft->GetComponentsInChildren<vantor::VantorTurboShaft>();
    ASSERT_EQ(shafts.size(), 2u);
    for (auto* shaft : shafts) ASSERT_EQ(shaft->core.CurrentEngineState, vantor::VantorEngineCore::EngineState::Active);

    VantorHealth* left = shafts[0]->GetComponent<VantorHealth>();
    ASSERT_NE(left, nullptr);
    // Sent up from the engine, a hit would also reach the whole aircraft: this one strikes the engine only.
    shafts[0]->gameObject()->SendMessage("VantorDamage", -100.0f);
    EXPECT_TRUE(left->destroyed);
    EXPECT_FALSE(health->destroyed) << "an engine is not the aircraft";
    // Gives the destroyed engine time to spin down. Its core speed is compared with that of the
    // running engine, under 1 % of it, so no absolute speed is needed.
    runtime.RunFor(6);
    EXPECT_EQ(shafts[0]->core.CurrentEngineState, vantor::VantorEngineCore::EngineState::Off);
    EXPECT_LT(shafts[0]->core.coreRPM, 0.01f * shafts[1]->core.coreRPM);
    EXPECT_EQ(shafts[1]->core.CurrentEngineState, vantor::VantorEngineCore::EngineState::Active);
    EXPECT_EQ(flow.aircraftDestroyed, 0);
}

}  // namespace

namespace {

// Runs the sim command as a user would, once on a gentle landing and once on a fatal drop. A crash
// is a valid outcome of the simulation: exit status and error count must be 0 in both cases.
TEST(DamageCommand, TheSimSummaryReportsTheAircraftsHealth) {
    struct Case {
        const char* scene;
        double health;
        bool destroyed;
    } cases[] = {{"touchdown.yaml", 1.0, false}, {"crash-drop.yaml", 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        vantortest::CommandRun r =
            vantortest::Vantor(std::string("sim ") + VANTOR_SOURCE_DIR + "/tests/scenes/ground/" + c.scene + " --seconds 3");
        ASSERT_EQ(r.status, 0) << r.out;
        // Only the last line of the output is the JSON summary; whatever is printed before it
        // would not parse.
        nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(r.out));
        EXPECT_EQ(summary["errors"], 0) << r.out;
        EXPECT_DOUBLE_EQ(summary["aircraft"]["health"].get<double>(), c.health);
        EXPECT_EQ(summary["aircraft"]["destroyed"].get<bool>(), c.destroyed);
    }
}

}  // namespace

namespace {

// A wreck whose parts carry no health of their own: what stays (rotors, tank, flight computer) must run on
// without the controller and control module it has lost.
TEST(WreckWithoutPartHealth, KeepsRunningSafelyWithoutItsController) {
    engine::LogCapture log;
    engine::Runtime runtime;
    engine::Scene* scene = runtime.SetScene(std::make_unique<engine::Scene>("wreck"));
    vantortest::TestAircraft a = vantortest::BuildAircraft(*scene, true);
    a.body->useGravity = true;
    a.tank->fuelType = vantor::VantorFuelTank::FuelType::JetB;
    auto* health = a.root->AddComponent<VantorHealth>();
    health->componentType = Type::Helicopter;
    runtime.RunFor(0.2f);
    // Makes sure the aircraft was fully set up before it is wrecked; otherwise the missing
    // controller below would prove little.
    ASSERT_TRUE(a.controller->allOk);
    // One hit for the whole health, called directly on the component. The second that follows runs
    // the remaining parts without the controller they were built with.
    health->VantorDamage(-100);
    runtime.RunFor(1);
    EXPECT_TRUE(health->destroyed);
    EXPECT_EQ(a.root->GetComponent<vantor::VantorController>(), nullptr);
    EXPECT_EQ(a.root->GetComponentInChildren<vantor::VantorControlModule>(true), nullptr)
        << "the module's own object went with it";
    // The rotors stay here because they have no health component to be destroyed through, unlike
    // those of the scene's default aircraft, which are gone after its crash.
    EXPECT_NE(a.root->GetComponentInChildren<vantor::VantorRotor>(true), nullptr);
    // A part still computing forces from a lost controller could feed NaN into the body, and this
    // would show it.
    EXPECT_TRUE(a.body->velocity().IsFinite());
    // A second of free fall reaches about 9.8 m/s, so a limit of 5 leaves room for drag but not
    // for rotors that still carry the wreck.
    EXPECT_LT(a.body->velocity().y, -5) << "the wreck falls";
}

}  // namespace
