// The fuselage drag body on a free rigid body: skin friction along the path, the three axis drags that scale
// with the forward airflow, the friction curve and form factor, and its start-up.
#include "airframe/VantorBody.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "tests/core/TestAircraft.h"

using namespace engine;
using vantor::VantorBody;
using vantortest::AddPart;

namespace {

class BodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<Scene>("body"));
        root = scene->CreateGameObject("Aircraft");
        rigid = root->AddComponent<Rigidbody>();
        rigid->useGravity = false;
        rigid->drag = 0;
        rigid->mass = 2300;
        controller = root->AddComponent<vantor::VantorController>();
        controller->enabled = false;
        module = AddPart(*root, "Module")->AddComponent<vantor::VantorControlModule>();
        module->enabled = false;
        module->viscocity = 1.79e-5f;
        controller->core = module;
        body = AddPart(*root, "FuselageDrag")->AddComponent<VantorBody>();
        body->aircraftLength = 9.5f;
        body->maximumDiameter = 1.8f;
        body->totalArea = 35;
        body->frontalArea = 2.5f;
        body->rightArea = 9;
        body->topArea = 11;
        runtime.Frame(0.02f);  // the body's own start stays silent: a controller above it will set it up
        body->controller = controller;
        body->helicopter = rigid;
        body->InitializeBody();
        ASSERT_TRUE(body->allOk);
    }
    // The body's drags for one step at `velocity` (world = body axes here).
    void DragAt(Vector3 velocity) {
        rigid->SetVelocity(velocity);
        body->AnalyseDrag();
    }

    LogCapture log;
    Runtime runtime;
    Scene* scene = nullptr;
    GameObject* root = nullptr;
    Rigidbody* rigid = nullptr;
    vantor::VantorController* controller = nullptr;
    vantor::VantorControlModule* module = nullptr;
    VantorBody* body = nullptr;
};

}  // namespace

TEST_F(BodyTest, StartUpReportsMissingReferencesAndTheSelfStartStaysSilentUnderAController) {
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(body->k, 3.33f);  // painted aluminium
    VantorBody* loose = AddPart(*root, "Loose")->AddComponent<VantorBody>();
    loose->InitializeBody();
    EXPECT_FALSE(loose->allOk);
    EXPECT_EQ(log.Count(LogLevel::Error, "Prerequisites not met on Loose....Aircraft rigidbody not assigned"), 1);
    loose->helicopter = rigid;
    loose->InitializeBody();
    EXPECT_EQ(log.Count(LogLevel::Error, "Prerequisites not met on Loose....controller not assigned"), 1);
    // A body that failed its start-up adds nothing and touches no missing reference.
    loose->helicopter = nullptr;
    rigid->SetVelocity({0, 0, 30});
    runtime.Frame(0.02f);
    EXPECT_EQ(loose->totalDrag, 0);
}

TEST_F(BodyTest, AxisDragsScaleWithTheForwardFlowAndVanishInTheHover) {
    struct Case {
        const char* name;
        Vector3 velocity;
        float longitudinal, lateral, vertical;
    } cases[] = {
        {"hover, sinking and sliding", {3, -4, 0}, 0, 0, 0},
        {"forward at 40 m/s", {0, 0, 40}, 1600 * 2.5f * 0.0245f, 0, 0},
        {"forward with sideslip and sink", {2, -3, 40}, 1600 * 2.5f * 0.0245f, 40 * 2 * 9 * 0.25725f,
         40 * -3 * 11 * 0.25725f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DragAt(c.velocity);
        EXPECT_NEAR(body->longitudinalDrag, c.longitudinal, 1e-2f);
        EXPECT_NEAR(body->lateralDrag, c.lateral, 1e-2f);
        EXPECT_NEAR(body->verticalDrag, c.vertical, 1e-2f);
    }
}

TEST_F(BodyTest, SkinFrictionOpposesThePathWithTheCurveAndTheFormFactor) {
    DragAt({0, 0, 50});
    const float re = body->RE;
    EXPECT_NEAR(re, 1.225f * 50 * 9.5f / 1.79e-5f, 0.01f * re);
    const float curve = body->frictionDragCurve.Evaluate(re) / 1000;
    const float ld = 9.5f / 1.8f, dl = 1.8f / 9.5f;
    const float coefficient = 1.03f * curve * (1 + ld * 0.0025f * std::pow(re, -0.2f) + std::pow(dl, 1.5f) + 7 * dl * dl * dl);
    EXPECT_NEAR(body->skinDragCoefficient, coefficient, 1e-6f);
    EXPECT_NEAR(body->totalDrag, coefficient * 35 * 0.5f * 1.225f * 2500, 1e-2f);
    // A few hundred newtons at 50 m/s for a light twin's fuselage.
    EXPECT_GT(body->totalDrag, 100);
    EXPECT_LT(body->totalDrag, 600);
    // Applied against the motion: the body slows.
    rigid->SetVelocity({0, 0, 50});
    runtime.Frame(0.02f);
    EXPECT_LT(rigid->velocity().z, 50);
    // The friction curve holds its end values, and a Reynolds number above the roughness cut-off is cut.
    EXPECT_FLOAT_EQ(body->frictionDragCurve.Evaluate(1e10f), 1.5f);
    EXPECT_FLOAT_EQ(body->frictionDragCurve.Evaluate(1e4f), 7);
    body->k = 1e4f;
    EXPECT_LT(body->EstimateRe(50), re);
    // A body as long as it is wide: form factor 1 + 0.0025 Re^-0.2 + 1 + 7.
    body->maximumDiameter = body->aircraftLength;
    body->k = 3.33f;
    const float square = body->EstimateSkinDragCoefficient(50);
    EXPECT_NEAR(square, 1.03f * curve * (9 + 0.0025f * std::pow(re, -0.2f)), 1e-6f);
}

// The form-factor terms of the length and diameter are kept between steps: a body whose shape changes reads
// to the bit what the whole formula gives for its new shape, a zero's sign included.
TEST_F(BodyTest, SkinFrictionFollowsEveryChangeOfShape) {
    struct Shape {
        float length, diameter;
    } shapes[] = {{9.5f, 1.8f}, {9.5f, 1.8f}, {9.5f, 2.2f}, {12, 2.2f}, {12, 0.0f}, {12, -0.0f}, {-12, 2.2f}, {9.5f, 1.8f}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.length << " m by " << shape.diameter << " m");
        body->aircraftLength = shape.length;
        body->maximumDiameter = shape.diameter;
        const float got = body->EstimateSkinDragCoefficient(50);
        const float re = body->RE, L = shape.length, D = shape.diameter;
        const float want = 1.03f * (body->frictionDragCurve.Evaluate(re) / 1000) *
                           (1 + (L / D) * 0.0025f * std::pow(re, -0.2f) + std::pow(D / L, 1.5f) + 7 * std::pow(D / L, 3.0f));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << got << " against " << want;
    }
}

TEST_F(BodyTest, ShapeProcessingSizesTheSectionsBeforeMeasuringThem) {
    body->maximumDiameter = 2;
    body->ProcessBodyShape();  // no sections: nothing to measure, nothing read out of range
    EXPECT_TRUE(body->sectionAreas.empty());
    EXPECT_EQ(body->maximumSectionDiameter, 0);
    for (int i = 0; i < 3; ++i) body->AddElement();
    body->AddSupplimentElement(-3);
    ASSERT_EQ(body->sectionPoints.size(), 4u);
    EXPECT_EQ(body->sectionPoints[0].sectionTransform->gameObject()->name, "Section 1");
    EXPECT_FLOAT_EQ(body->sectionPoints[2].sectionTransform->localPosition().z, -1);
    body->sectionPoints[1].sectionDiameterPercentage = 50;
    body->sectionPoints[1].sectionHeightPercentage = 40;
    body->ProcessBodyShape();
    ASSERT_EQ(body->sectionAreas.size(), 3u);
    EXPECT_EQ(body->layer, 1);
    EXPECT_NEAR(body->maximumCrossArea, 0.5f * 0.4f * 3.142f, 1e-5f);
    EXPECT_TRUE(std::isfinite(body->maximumSectionDiameter));
    EXPECT_GT(body->maximumSectionDiameter, 0);
    EXPECT_EQ(body->frontalArea, 0);
}
