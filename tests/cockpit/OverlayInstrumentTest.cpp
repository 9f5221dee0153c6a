// On-screen gauges against the flight data: the instruments' needle mappings, smoothing (the compass
// across north), the variometer's direct and unclamped needle, the exhaust-temperature marker, the
// horizon's tape and roll, their value texts; the drum readouts' digits and strip travel with the carry
// roll-over; the refusals of degenerate ranges and the silence while the aircraft is away.
#include <gtest/gtest.h>

#include <cmath>

#include "cockpit/VantorInstrument.h"
#include "cockpit/VantorReadout.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/math/Mathf.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/scene/Transform.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "powerplant/VantorTurboShaft.h"

namespace {

using namespace vantor;
using engine::Mathf;

constexpr float kStep = 0.02f;

struct OverlayFixture : ::testing::Test {
    engine::LogCapture log;
    engine::Runtime runtime;
    engine::Scene* scene = nullptr;
    engine::GameObject* aircraft = nullptr;
    VantorController* controller = nullptr;
    VantorControlModule* data = nullptr;
    engine::GameObject* overlay = nullptr;

    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<engine::Scene>("overlay"));
        aircraft = scene->CreateGameObject("Aircraft");
        controller = aircraft->AddComponent<VantorController>();
        data = aircraft->AddComponent<VantorControlModule>();
        controller->core = data;
        controller->enabled = false;  // only read: its start-up and steps stay out of the way
        data->enabled = false;
        overlay = scene->CreateGameObject("Overlay");
        overlay->AddComponent<engine::Canvas>();
    }

    template <class W>
    W* Widget(const char* name, engine::GameObject* parent) {
        return scene->CreateGameObject(name, &parent->transform())->AddComponent<W>();
    }
    VantorInstrument* Gauge(VantorInstrument::DisplayType type, float maximum) {
        engine::GameObject* g = scene->CreateGameObject("Gauge", &overlay->transform());
        g->AddComponent<engine::Image>();
        auto* gauge = g->AddComponent<VantorInstrument>();
        gauge->displayType = type;
        gauge->controller = controller;
        gauge->maximumValue = maximum;
        gauge->needle = Widget<engine::Image>("Needle", g);
        gauge->valueOutput = Widget<engine::Text>("Value", g);
        return gauge;
    }
    static float NeedleAngle(const VantorInstrument& g) {
        const float a = g.needle->ScreenAngle();
        return a > 180 ? a - 360 : a;
    }
};

TEST_F(OverlayFixture, SpeedometerEasesTowardsItsMappedAngle) {
    VantorInstrument* gauge = Gauge(VantorInstrument::DisplayType::Speedometer, 200);
    gauge->minimumRotation = 0;
    gauge->maximumRotation = 300;
    gauge->Start();
    data->forwardSpeed = 100 / 1.94384f;  // 100 knots: half scale, 150 degrees
    gauge->Refresh(kStep);
    EXPECT_NEAR(gauge->currentValue, 100, 1e-3);
    EXPECT_NEAR(gauge->needleRotation, 150, 1e-3);
    EXPECT_NEAR(gauge->smoothRotation, 150 * 5 * kStep, 1e-3);  // one step of the easing
    EXPECT_NEAR(NeedleAngle(*gauge), -15, 1e-2);              // clockwise on the screen
    EXPECT_EQ(gauge->valueOutput->text(), "100.0");
    for (int i = 0; i < 200; ++i) gauge->Refresh(kStep);
    EXPECT_NEAR(NeedleAngle(*gauge), -150, 0.01);

    // Beyond full scale the needle stops at the end; inputFactor scales the value and the text.
    data->forwardSpeed = 300 / 1.94384f;
    gauge->inputFactor = 0.5f;
    for (int i = 0; i < 200; ++i) gauge->Refresh(kStep);
    EXPECT_NEAR(gauge->needleRotation, 225, 1e-2);
    EXPECT_EQ(gauge->valueOutput->text(), "150.0");
}

TEST_F(OverlayFixture, NeedlesReadTheirValues) {
    engine::GameObject* turbine = scene->CreateGameObject("Turbine");
    turbine->SetActive(false);
    auto* shaft = turbine->AddComponent<VantorTurboShaft>();
    shaft->core.coreFactor = 0.95f;
    data->currentAltitude = 1524;  // 5000 ft
    data->headingDirection = 90;
    controller->fuelLevel = 321;
    controller->powerFactor = 0.4f;
    struct Case {
        VantorInstrument::DisplayType type;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {VantorInstrument::DisplayType::Altimeter, 5.0f, "5.0"},
        {VantorInstrument::DisplayType::Compass, 90, "90.0"},
        {VantorInstrument::DisplayType::FuelQuantity, 321, "321.0"},
        {VantorInstrument::DisplayType::EnginePower, 40, "40.0"},
        {VantorInstrument::DisplayType::Tachometer, 95, "95.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::EnumName(c.type));
        VantorInstrument* gauge = Gauge(c.type, 360);
        gauge->engineType = VantorInstrument::EngineType::TurboShaft;
        gauge->shaft = shaft;
        gauge->Start();
        gauge->Refresh(kStep);
        EXPECT_NEAR(gauge->currentValue, c.value, 1e-3);
        EXPECT_EQ(gauge->valueOutput->text(), c.text);
    }
}

TEST_F(OverlayFixture, CompassCrossesNorthTheShortWay) {
    VantorInstrument* compass = Gauge(VantorInstrument::DisplayType::Compass, 360);
    compass->Start();
    data->headingDirection = 350;
    for (int i = 0; i < 300; ++i) compass->Refresh(kStep);
    ASSERT_NEAR(Mathf::DeltaAngle(compass->smoothRotation, 350), 0, 0.01);
    data->headingDirection = 10;
    for (int i = 0; i < 300; ++i) {
        compass->Refresh(kStep);
        // Never further round than the 20 degrees between the two headings.
        ASSERT_LE(std::fabs(Mathf::DeltaAngle(compass->smoothRotation, 10)), 20.01f) << i;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(compass->smoothRotation, 10), 0, 0.01);
}

TEST_F(OverlayFixture, VariometerPointsAtOnceAndTurnsBelowZeroInADescent) {
    VantorInstrument* vsi = Gauge(VantorInstrument::DisplayType::Variometer, 2000);
    vsi->minimumValue = -2000;
    vsi->minimumRotation = 0;
    vsi->maximumRotation = 180;
    vsi->Start();
    struct Case {
        float feetPerMinute, eulerZ;
    };
    const Case cases[] = {{-1000, -45}, {0, -90}, {2000, -180}, {-3000, 45}};  // the last beyond the scale
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feetPerMinute);
        data->verticalSpeed = c.feetPerMinute / 196.8504f;
        vsi->Refresh(kStep);
        EXPECT_NEAR(vsi->currentValue, c.feetPerMinute, 0.05);
        EXPECT_NEAR(Mathf::DeltaAngle(0, vsi->needle->ScreenAngle()), Mathf::DeltaAngle(0, c.eulerZ), 0.01);
    }
}

TEST_F(OverlayFixture, ExhaustTemperatureMarkerRisesWithTheEngine) {
    engine::GameObject* turbine = scene->CreateGameObject("Turbine");
    turbine->SetActive(false);
    auto* shaft = turbine->AddComponent<VantorTurboShaft>();
    shaft->Te = 450;
    VantorInstrument* egt = Gauge(VantorInstrument::DisplayType::Temperature, 900);
    egt->engineType = VantorInstrument::EngineType::TurboShaft;
    egt->shaft = shaft;
    egt->TemperatureNeedle = Widget<engine::Image>("Marker", egt->gameObject());
    egt->TemperatureNeedle->anchoredPosition.x = 12;
    egt->Start();
    egt->Refresh(kStep);
    EXPECT_FLOAT_EQ(egt->currentValue, 450);
    EXPECT_FLOAT_EQ(egt->temperatureTarget, 90);  // halfway between 20 and 160
    EXPECT_NEAR(egt->temperaturePosition, 90 * 5 * kStep, 1e-4);
    for (int i = 0; i < 300; ++i) egt->Refresh(kStep);
    EXPECT_NEAR(egt->TemperatureNeedle->anchoredPosition.y, 90, 0.01);
    EXPECT_FLOAT_EQ(egt->TemperatureNeedle->anchoredPosition.x, 12);
    EXPECT_EQ(egt->valueOutput->text(), "450.0 \u00B0C");
    shaft->Te = 2000;  // beyond the scale the marker stops at the top
    for (int i = 0; i < 300; ++i) egt->Refresh(kStep);
    EXPECT_NEAR(egt->TemperatureNeedle->anchoredPosition.y, 160, 0.01);
}

TEST_F(OverlayFixture, HorizonMovesItsTapeByPitchAndTurnsItsAnchorByRoll) {
    auto* body = aircraft->AddComponent<engine::Rigidbody>();
    controller->helicopter = body;
    VantorInstrument* horizon = Gauge(VantorInstrument::DisplayType::Horizon, 1);
    horizon->needle = nullptr;
    horizon->rollAnchor = Widget<engine::Image>("Anchor", horizon->gameObject());
    horizon->pitchTape = Widget<engine::Image>("Tape", horizon->rollAnchor->gameObject());
    horizon->minimumPosition = 5;
    horizon->movementFactor = 20;
    horizon->minimumPitch = -30;
    horizon->maximumPitch = 30;
    horizon->minimumRoll = -60;
    horizon->maximumRoll = 60;
    horizon->Start();
    // Nose 10 degrees up (a negative Euler x), banked 20 degrees right (a negative Euler z).
    aircraft->transform().SetLocalRotation(engine::Quaternion::Euler(-10, 0, -20));
    horizon->Refresh(kStep);
    EXPECT_NEAR(horizon->pitchValue, 10, 0.01);
    EXPECT_NEAR(horizon->pitchTape->anchoredPosition.y, 5 + 20 * 10 / 10.0f, 0.02);
    EXPECT_NEAR(horizon->rollValue, 20, 0.01);
    EXPECT_NEAR(horizon->rollAnchor->ScreenAngle(), 20, 0.01);
    aircraft->transform().SetLocalRotation(engine::Quaternion::Euler(50, 0, 80));  // beyond both limits
    horizon->Refresh(kStep);
    EXPECT_NEAR(horizon->pitchTape->anchoredPosition.y, 5 + 20 * -30 / 10.0f, 0.02);
    EXPECT_NEAR(Mathf::DeltaAngle(0, horizon->rollAnchor->ScreenAngle()), -60, 0.01);
}

TEST_F(OverlayFixture, DegenerateScaleIsRefusedAndAnAbsentAircraftShowsNothing) {
    VantorInstrument* unset = Gauge(VantorInstrument::DisplayType::Speedometer, 0);  // no full scale
    unset->Start();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "maximumValue"), 1);
    data->forwardSpeed = 40;
    unset->Refresh(kStep);
    EXPECT_EQ(unset->currentValue, 0);
    EXPECT_EQ(unset->needle->ScreenAngle(), 0);

    VantorInstrument* gauge = Gauge(VantorInstrument::DisplayType::Speedometer, 200);
    gauge->Start();
    aircraft->SetActive(false);
    gauge->Refresh(kStep);
    EXPECT_EQ(gauge->currentValue, 0);
    EXPECT_TRUE(gauge->valueOutput->text().empty());
    gauge->controller = nullptr;
    gauge->Refresh(kStep);
    EXPECT_EQ(gauge->currentValue, 0);
}

struct ReadoutFixture : OverlayFixture {
    VantorReadout* Drum(VantorReadout::DialType type) {
        engine::GameObject* g = scene->CreateGameObject("Drum", &overlay->transform());
        auto* drum = g->AddComponent<VantorReadout>();
        drum->dialType = type;
        drum->controller = controller;
        engine::Handle<engine::Widget>* strips[] = {&drum->digitOneContainer, &drum->digitTwoContainer,
                                                    &drum->digitThreeContainer, &drum->digitFourContainer};
        for (auto* strip : strips) *strip = Widget<engine::Text>("Strip", g);
        drum->digitOneTranslation = drum->digitTwoTranslation = drum->digitThreeTranslation =
            drum->digitFourTranslation = 22;
        drum->Start();
        return drum;
    }
    static float Y(const engine::Handle<engine::Widget>& strip) { return strip->anchoredPosition.y; }
};

TEST_F(ReadoutFixture, AirspeedDrumRollsItsTensStripThroughTheLastKnot) {
    VantorReadout* drum = Drum(VantorReadout::DialType::Airspeed);
    struct Case {
        float knots, one, two, three, y2;
    };
    const Case cases[] = {
        {123.4f, 3.4f, 2, 1, -2 * 22.0f},
        {59.5f, 9.5f, 5, 0, -5.5f * 22},  // half way through the carry into 60
        {59.0f, 9.0f, 5, 0, -5 * 22.0f},
        {0, 0, 0, 0, 0},
        {-20, 0, 0, 0, 0},                // flying backwards reads zero, never a negative digit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knots);
        data->forwardSpeed = c.knots / 1.94384f;
        drum->Refresh(kStep);
        EXPECT_NEAR(drum->digitOne, c.one, 1e-3);
        EXPECT_EQ(drum->digitTwo, c.two);
        EXPECT_EQ(drum->digitThree, c.three);
        EXPECT_NEAR(Y(drum->digitOneContainer), -c.one * 22, 0.02);
        EXPECT_NEAR(Y(drum->digitTwoContainer), c.y2, 0.02);
        EXPECT_NEAR(Y(drum->digitThreeContainer), -c.three * 22, 1e-4);
        EXPECT_EQ(drum->digitOneContainer->anchoredPosition.x, 0);
    }
}

TEST_F(ReadoutFixture, AltitudeDrumCountsTwentyFootCellsAndRollsTheHundreds) {
    VantorReadout* drum = Drum(VantorReadout::DialType::Altitude);
    data->currentAltitude = 1995 / 3.28084f;
    drum->Refresh(kStep);
    EXPECT_NEAR(drum->dialValue, 1995, 0.01);
    EXPECT_EQ(drum->maximumValue, 10000);
    EXPECT_NEAR(drum->digitOne, 4.75, 1e-3);
    EXPECT_EQ(drum->digitTwo, 9);
    EXPECT_EQ(drum->digitThree, 1);
    EXPECT_EQ(drum->digitFour, 0);
    EXPECT_NEAR(Y(drum->digitTwoContainer), -9.5f * 22, 0.05);  // half a digit beyond 9
    EXPECT_NEAR(Y(drum->digitThreeContainer), -22, 1e-4);

    // With four digits the ten-thousands strip moves; with three it stays where it was put.
    data->currentAltitude = 23450 / 3.28084f;
    drum->altimeterType = VantorReadout::AltimeterType::FourDigit;
    drum->Refresh(kStep);
    EXPECT_EQ(drum->digitFour, 2);
    EXPECT_NEAR(Y(drum->digitFourContainer), -44, 1e-3);
    EXPECT_NEAR(Y(drum->digitTwoContainer), -4 * 22.0f, 0.05);
    drum->digitFourContainer->anchoredPosition.y = 7;
    drum->altimeterType = VantorReadout::AltimeterType::ThreeDigit;
    drum->Refresh(kStep);
    EXPECT_EQ(Y(drum->digitFourContainer), 7);
}

TEST_F(ReadoutFixture, DrumNeedleTurnsOncePerFullScale) {
    VantorReadout* drum = Drum(VantorReadout::DialType::Altitude);
    drum->needle = Widget<engine::Image>("Needle", drum->gameObject());
    data->currentAltitude = 2500 / 3.28084f;  // a quarter of 10 000 ft
    for (int i = 0; i < 300; ++i) drum->Refresh(kStep);
    EXPECT_NEAR(drum->smoothRotation, 90, 0.01);
    EXPECT_NEAR(Mathf::DeltaAngle(0, drum->needle->ScreenAngle()), -90, 0.01);

    // The airspeed drum has no full scale of its own: a needle without one is refused.
    VantorReadout* speed = Drum(VantorReadout::DialType::Airspeed);
    speed->needle = Widget<engine::Image>("Needle", speed->gameObject());
    speed->Start();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "maximumValue"), 1);
    data->forwardSpeed = 20;
    speed->Refresh(kStep);
    EXPECT_EQ(speed->needle->ScreenAngle(), 0);
}

}  // namespace
