// Lifting surfaces on a free rigid body: geometry from the object's scale, the angle of attack and lift of the
// strips, mirrored surfaces, the control deflection, and the airflow from the body's motion.
#include "airframe/VantorAerofoil.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/assets/AssetDatabase.h"
#include "host/math/Quaternion.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "tests/core/TestAircraft.h"

using namespace engine;
using vantor::VantorAerofoil;
using vantortest::AddPart;

namespace {

std::shared_ptr<const KorvaneAirfoil> Naca0012() {
    std::string error;
    auto foil = AssetDatabase::Instance().Load<KorvaneAirfoil>("airfoils/naca0012.yaml", error);
    EXPECT_TRUE(foil) << error;
    return foil;
}

class AerofoilTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<Scene>("foil"));
        root = scene->CreateGameObject("Aircraft");
        body = root->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->angularDrag = 0;
        body->drag = 0;
        controller = root->AddComponent<vantor::VantorController>();
        controller->enabled = false;
        controller->isControllable = true;
        module = AddPart(*root, "Module")->AddComponent<vantor::VantorControlModule>();
        module->enabled = false;  // sea-level air, 1.225 kg/m^3
        runtime.Frame(0.02f);
    }

    // A 2 m x 0.5 m surface `behind` the centre of mass, level (or standing, right axis up, for a fin).
    VantorAerofoil* Surface(const std::string& name, Vector3 position, Vector3 scale, Vector3 euler = {}) {
        GameObject* go = AddPart(*root, name, position);
        go->transform().SetLocalScale(scale);
        go->transform().SetLocalRotation(Quaternion::Euler(euler.x, euler.y, euler.z));
        VantorAerofoil* foil = go->AddComponent<VantorAerofoil>();
        foil->rootAirfoil = Naca0012();
        foil->tipAirfoil = foil->rootAirfoil;
        foil->controller = controller;
        foil->helicopter = body;
        foil->coreSystem = module;
        foil->InitializeFoil();
        EXPECT_TRUE(foil->allOk);
        return foil;
    }
    void Move(Vector3 velocity, Vector3 angular = {}) {
        body->SetVelocity(velocity);
        body->SetAngularVelocity(angular);
    }

    LogCapture log;
    Runtime runtime;
    Scene* scene = nullptr;
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    vantor::VantorController* controller = nullptr;
    vantor::VantorControlModule* module = nullptr;
};

}  // namespace

TEST_F(AerofoilTest, StartUpNamesTheFirstMissingReference) {
    struct Case {
        bool body, module, root, tip;
        const char* reason;
    } cases[] = {
        {false, true, true, true, "....helicopter rigidbody not assigned"},
        {true, false, true, true, "....control module not assigned"},
        {true, true, false, true, "....Root airfoil has not been assigned"},
        {true, true, true, false, "....Tip airfoil has not been assigned"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        VantorAerofoil* foil = AddPart(*root, "Fin")->AddComponent<VantorAerofoil>();
        foil->aerofoilType = VantorAerofoil::AerofoilType::Fin;
        if (c.body) foil->helicopter = body;
        if (c.module) foil->coreSystem = module;
        if (c.root) foil->rootAirfoil = Naca0012();
        if (c.tip) foil->tipAirfoil = Naca0012();
        foil->InitializeFoil();
        EXPECT_FALSE(foil->allOk);
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("Prerequisites not met on Fin Fin") + c.reason), 1);
    }
}

TEST_F(AerofoilTest, GeometryComesFromTheObjectsScale) {
    VantorAerofoil* plain = Surface("Plain", {0, 0, -5}, {2, 0.05f, 0.5f});
    EXPECT_FLOAT_EQ(plain->foilSpan, 2);
    EXPECT_FLOAT_EQ(plain->foilRootChord, 0.5f);
    EXPECT_FLOAT_EQ(plain->foilArea, 1);
    EXPECT_FLOAT_EQ(plain->quaterSweep, 0);
    EXPECT_FLOAT_EQ(plain->sweepCorrectionFactor, 1);
    EXPECT_EQ(plain->foil.get(), plain) << "an unset foil is the surface itself";
    VantorAerofoil* tapered = Surface("Tapered", {0, 0, -5}, {2, 0.05f, 0.5f});
    tapered->taperPercentage = 40;
    tapered->InitializeFoil();
    EXPECT_NEAR(tapered->foilTipChord, 0.6f * tapered->foilRootChord, 1e-5f);
    EXPECT_NEAR(tapered->foilArea, 2 * 0.5f * (0.5f + 0.3f), 1e-5f);
    EXPECT_TRUE(std::isfinite(tapered->quaterSweep));
    // Equal chords put a strip's centre at its quarter chord.
    const Vector3 centre = Taberin::MathBase::EstimateGeometricCenter({1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0});
    EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
    EXPECT_NEAR(centre.z, 0.75f, 1e-6f);
    // A surface of no span gets no sweep correction instead of a NaN.
    VantorAerofoil* flat = Surface("Flat", {0, 0, -5}, {0, 0.05f, 0.5f});
    EXPECT_FLOAT_EQ(flat->sweepCorrectionFactor, 1);
}

TEST_F(AerofoilTest, LiftFollowsTheAngleOfAttack) {
    VantorAerofoil* foil = Surface("Stabiliser", {0, 0, 0}, {2, 0.05f, 0.5f});
    struct Case {
        const char* name;
        Vector3 velocity;
        int liftSign;
    } cases[] = {
        {"flow along the chord from the leading edge", {0, 0, 30}, 0},
        {"flow from below (sinking)", {0, -3, 30}, +1},
        {"flow from above (climbing)", {0, 3, 30}, -1},
        {"spanwise flow only", {30, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Move(c.velocity);
        foil->AnalyseStructure();
        foil->AnalyseForces();
        if (c.liftSign == 0) EXPECT_NEAR(foil->TotalLift, 0, 1.0f);
        else EXPECT_GT(c.liftSign * foil->TotalLift, 50.0f);
        EXPECT_GE(foil->TotalDrag, 0.0f);
    }
    Move({0, -3, 30});
    const float lift = (foil->AnalyseForces(), foil->TotalLift);
    // Lift about 0.5 rho V^2 A Cl with Cl = 0.1 per degree at atan(3/30) = 5.7 degrees.
    EXPECT_NEAR(lift, 0.5f * 1.225f * 909 * 1 * 0.57f, 120);
    // No strips: nothing computed.
    foil->foilSubdivisions = 0;
    foil->AnalyseForces();
    EXPECT_EQ(foil->TotalLift, 0);
    EXPECT_EQ(foil->TotalDrag, 0);
}

TEST_F(AerofoilTest, MirroredTwinLiftsTheSameWayAndReversesTheElevator) {
    VantorAerofoil* left = Surface("Left", {-1, 0, -5}, {-1, 0.05f, 0.5f});
    VantorAerofoil* right = Surface("Right", {1, 0, -5}, {1, 0.05f, 0.5f});
    Move({0, -3, 30});
    for (VantorAerofoil* f : {left, right}) {
        f->AnalyseStructure();
        f->AnalyseForces();
    }
    EXPECT_GT(left->TotalLift, 0);
    EXPECT_NEAR(left->TotalLift, right->TotalLift, 1e-3f * right->TotalLift);
    // Both push the tail up: after a step the body pitches nose down.
    controller->isControllable = true;
    runtime.Frame(0.02f);
    EXPECT_GT(body->velocity().y, -3 + 0.001f);

    // The mirrored elevator takes the command reversed, so both halves deflect the same way in the world; its
    // own limits swap: a full reversed command stops at the negative limit's 20 degrees.
    struct Case {
        float command;
        float normal, mirrored;
    } cases[] = {{1, 30, -30}, {-1, -20, 20}, {0.5f, 15, -15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (VantorAerofoil* f : {left, right}) {
            f->stabType = VantorAerofoil::StabilatorType::Elevator;
            f->pitchInput = c.command;
            f->AnalyseControl();
        }
        EXPECT_FLOAT_EQ(right->controlActuatorDeflection, c.normal);
        EXPECT_FLOAT_EQ(left->controlActuatorDeflection, c.mirrored);
    }
}

TEST_F(AerofoilTest, DeflectionMovesAtItsActuationSpeedWhateverTheStep) {
    VantorAerofoil* fin = Surface("Fin", {0, 1, -5}, {1, 0.05f, 0.7f}, {0, 0, 90});
    fin->finType = VantorAerofoil::FinType::Rudder;
    fin->yawInput = -1;  // full rudder: target +30
    float previous = 0;
    for (int i = 0; i < 30; ++i) {
        fin->AnalyseControl();
        EXPECT_NEAR(fin->controlDeflection - previous, std::min(1.25f, 30 - previous), 1e-4f);
        previous = fin->controlDeflection;
    }
    EXPECT_FLOAT_EQ(fin->controlDeflection, 30);
    // The deflected trailing edge changes the strips' lift in still, straight flow.
    Move({0, 0, 30});
    fin->AnalyseStructure();
    fin->AnalyseForces();
    EXPECT_GT(std::fabs(fin->TotalLift), 50);
}

TEST_F(AerofoilTest, FinTurnsTheNoseIntoTheSideslipAndCountsTheRotationOnce) {
    VantorAerofoil* fin = Surface("Fin", {0, 0, -5}, {1, 0.05f, 0.8f}, {0, 0, 90});
    // Sliding right: the fin's force yaws the nose right, into the motion.
    Move({3, 0, 30});
    runtime.Frame(0.02f);
    EXPECT_GT(body->angularVelocity().y, 0) << "nose right about +y";
    // A yaw rate alone: the flow at the fin's strips (a quarter chord ahead of its middle, 4.8 m behind the
    // centre of mass) is 4.8 m x omega, not twice that.
    Move({0, 0, 0}, {0, 0.6f, 0});
    fin->AnalyseStructure();
    fin->AnalyseForces();
    const float fromRotation = std::hypot(fin->TotalLift, fin->TotalDrag);
    Move({0.6f * 4.8f, 0, 0});
    fin->AnalyseStructure();
    fin->AnalyseForces();
    const float fromSliding = std::hypot(fin->TotalLift, fin->TotalDrag);
    EXPECT_NEAR(fromRotation, fromSliding, 0.05f * fromSliding);
}

// Each strip keeps its airfoil curves' segment from step to step and the undeflected strips share their
// chords: a surface that has flown other flows, with another airfoil and other strip counts, reads to the
// bit what a new surface reads in the same state.
TEST_F(AerofoilTest, AFlownSurfaceReadsWhatANewOneReads) {
    // The same polar half a degree on: every segment's angles differ from the original's.
    auto shifted = std::make_shared<KorvaneAirfoil>(*Naca0012());
    for (AnimationCurve* curve : {&shifted->liftCurve, &shifted->dragCurve, &shifted->momentCurve}) {
        AnimationCurve moved;
        for (const Keyframe& k : curve->keys()) moved.AddKey(k.time + 0.5f, k.value);
        *curve = moved;
    }
    const Vector3 place{0, 0, -4}, size{2, 0.05f, 0.5f};
    VantorAerofoil* flown = Surface("Flown", place, size);
    struct Case {
        const char* name;
        Vector3 velocity, angular;
        bool shiftedAirfoil;
        int strips;
    } cases[] = {
        {"sinking", {0, -3, 30}, {}, false, 5},
        {"climbing", {0, 3, 30}, {}, false, 5},
        {"steep, rolling", {0, -20, 10}, {0.4f, 0, 0.3f}, false, 5},
        {"sinking again", {0, -3, 30}, {}, false, 5},
        {"another airfoil", {0, -3, 30}, {}, true, 5},
        {"more strips", {0, -4, 25}, {0, 0.2f, 0}, true, 7},
        {"fewer strips", {0, -4, 25}, {0, 0.2f, 0}, false, 3},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VantorAerofoil* fresh = Surface("Fresh " + std::to_string(n++), place, size);
        for (VantorAerofoil* foil : {flown, fresh}) {
            if (c.shiftedAirfoil) foil->rootAirfoil = foil->tipAirfoil = shifted;
            else foil->rootAirfoil = foil->tipAirfoil = Naca0012();
            foil->foilSubdivisions = c.strips;
            foil->taperPercentage = 40;  // every strip's chords differ
        }
        Move(c.velocity, c.angular);
        for (VantorAerofoil* foil : {flown, fresh}) {
            foil->AnalyseStructure();
            foil->AnalyseForces();
        }
        EXPECT_GT(std::fabs(flown->TotalLift), 1.0f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(flown->TotalLift), std::bit_cast<std::uint32_t>(fresh->TotalLift));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(flown->TotalDrag), std::bit_cast<std::uint32_t>(fresh->TotalDrag));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(flown->TotalMoment),
                  std::bit_cast<std::uint32_t>(fresh->TotalMoment));
    }
}

// In an even flow every strip meets the same angle of attack, so a tapered surface lifts by its area: each
// strip's chords are its own, also where neighbouring strips share one.
TEST_F(AerofoilTest, TaperedStripsLiftByTheirArea) {
    VantorAerofoil* plain = Surface("Plain", {0, 0, -4}, {2, 0.05f, 0.5f});
    VantorAerofoil* tapered = Surface("Tapered", {0, 0, -4}, {2, 0.05f, 0.5f});
    tapered->taperPercentage = 40;  // the tip chord 0.6 of the root chord: 0.8 of the plain area
    Move({0, -3, 30});
    for (VantorAerofoil* foil : {plain, tapered}) {
        foil->AnalyseStructure();
        foil->AnalyseForces();
    }
    EXPECT_NEAR(tapered->TotalLift / plain->TotalLift, 0.8f, 1e-4f);
}
