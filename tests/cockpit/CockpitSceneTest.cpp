// The default aircraft's cockpit in a real flight: the demo scene flown by the cold-start timeline into its
// climb, where the flight display, the overlay instruments and the cockpit needles and levers must show
// what the flight data record holds. Values are read from the components, not from pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "cockpit/VantorDial.h"
#include "cockpit/VantorDisplay.h"
#include "cockpit/VantorInstrument.h"
#include "cockpit/VantorLever.h"
#include "cockpit/VantorReadout.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"
#include "tests/host/AllocationCounter.h"

namespace {

using namespace vantor;

// The number in a display line ("Airspeed = 12.3 knots" reads 12.3).
double NumberIn(const std::string& line) {
    const size_t at = line.find_first_of("-0123456789");
    return at == std::string::npos ? NAN : std::strtod(line.c_str() + at, nullptr);
}

class CockpitInFlight : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::SetHeadless(true);
        engine::Prefs::SetVolatile(true);
        engine::Input::Reset();
        const std::string src = VANTOR_SOURCE_DIR;
        std::vector<std::string> problems;
        ASSERT_TRUE(timeline.Load(src + "/assets/timelines/cold-start-hover.yaml", problems));
        ASSERT_TRUE(runtime.LoadSceneFile(src + "/assets/scenes/demo.yaml"));
        engine::Input::SetTimeline(&timeline);
        aircraft = runtime.scene()->Find("Helicopter");
        ASSERT_NE(aircraft, nullptr);
        controller = aircraft->GetComponent<VantorController>();
        display = aircraft->GetComponentInChildren<VantorDisplay>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        engine::Input::SetTimeline(nullptr);
        engine::Input::Reset();
    }
    template <class T>
    T* Part(const std::string& path) {
        engine::Transform* t = aircraft->transform().Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }

    engine::InputTimeline timeline;
    engine::Runtime runtime;
    engine::GameObject* aircraft = nullptr;
    VantorController* controller = nullptr;
    VantorDisplay* display = nullptr;
};

// 34 s into the timeline the rotor turns at rated speed and the aircraft climbs off the field with the
// collective raised: every reading is away from zero.
TEST_F(CockpitInFlight, FlightDisplayShowsTheFlightDataRecord) {
    runtime.RunFor(34);
    const VantorControlModule& data = *controller->core;
    const VantorFlightComputer& fc = *controller->flightComputer;
    ASSERT_GT(data.verticalSpeed, 0.3) << "the aircraft should be climbing";
    ASSERT_GT(display->shown.refreshes, 1000);

    const VantorDisplay::Values& v = display->shown;
    EXPECT_NEAR(v.airspeed, data.forwardSpeed * 1.944, 1e-4);
    EXPECT_NEAR(v.altitude, data.currentAltitude * 3.28084, 1e-3);
    EXPECT_NEAR(v.climb, data.verticalSpeed * 196.8504, 1e-3);
    EXPECT_NEAR(v.gload, data.gForce, 1e-6);
    EXPECT_NEAR(v.weight, controller->currentWeight, 1e-3);
    EXPECT_NEAR(v.fuel, controller->fuelLevel, 1e-3);
    EXPECT_NEAR(v.pressure, data.ambientPressure, 1e-4);
    EXPECT_NEAR(v.density, data.airDensity, 1e-6);
    EXPECT_NEAR(v.temperature, data.ambientTemperature, 1e-4);
    EXPECT_NEAR(v.throttle, fc.processedThrottle * 100, 1e-4);
    EXPECT_NEAR(v.collective, fc.processedCollective * 100, 1e-4);
    double engines = 0;
    for (const auto& s : controller->shafts) engines += s->core.coreFactor * 50;
    EXPECT_NEAR(v.engineSpeed, engines, 1e-3);
    EXPECT_NEAR(v.rotorSpeed, 100, 3);  // the governed rotor

    // The texts carry the same numbers to their decimals, in the units the aircraft chose.
    struct Line {
        engine::Handle<engine::Text> text;
        const char* label;
        double value, tolerance;
        const char* suffix;
    };
    const Line lines[] = {
        {display->speed, "Airspeed = ", v.airspeed, 0.051, " knots"},
        {display->altitude, "Altitude = ", v.altitude, 0.051, " ft"},
        {display->climb, "Climb = ", v.climb, 0.051, " ft/min"},
        {display->gload, "G-Load = ", v.gload, 0.0051, ""},
        {display->weight, "Weight = ", v.weight, 0.051, " kg"},
        {display->fuel, "Fuel = ", v.fuel, 0.051, " kg"},
        {display->enginePower, "Engine Throttle = ", v.throttle, 0.051, " %"},
        {display->collective, "Collective = ", v.collective, 0.051, " %"},
        {display->engineSpeed, "Engine Speed = ", v.engineSpeed, 0.051, " %"},
        {display->rotorSpeed, "Rotor Speed = ", v.rotorSpeed, 0.051, " %"},
        {display->pressure, "Pressure = ", v.pressure, 0.051, " kpa"},
        {display->density, "Air Density = ", v.density, 0.00051, " kg/m3"},
        {display->temperature, "Temperature = ", v.temperature, 0.051, " \u00B0C"},
    };
    for (const Line& l : lines) {
        ASSERT_TRUE(l.text) << l.label;
        const std::string& text = l.text->text();
        SCOPED_TRACE(text);
        EXPECT_EQ(text.rfind(l.label, 0), 0u);
        EXPECT_EQ(text.substr(text.size() - std::string(l.suffix).size()), l.suffix);
        EXPECT_NEAR(NumberIn(text.substr(std::string(l.label).size())), l.value, l.tolerance);
    }
}

TEST_F(CockpitInFlight, CockpitNeedlesLeversAndDrumsFollowTheFlight) {
    runtime.RunFor(34);
    const VantorControlModule& data = *controller->core;
    const VantorFlightComputer& fc = *controller->flightComputer;
    const VantorTurboShaft& left = *controller->shafts[0];

    // Every cockpit dial and lever was found and set up by the controller.
    EXPECT_EQ(controller->dials.size(), 6u);
    EXPECT_EQ(controller->levers.size(), 4u);
    auto* airspeed = Part<VantorDial>("Cockpit/AirspeedDial");
    auto* egt = Part<VantorDial>("Cockpit/ExhaustDial");
    auto* rpm = Part<VantorDial>("Cockpit/EngineSpeedDial");
    ASSERT_TRUE(airspeed && egt && rpm);
    EXPECT_NEAR(airspeed->currentValue, data.forwardSpeed * 1.94384, 1e-3);
    EXPECT_NEAR(egt->currentValue, left.Te / 100, 1e-4);
    EXPECT_GT(left.Te, 300);  // a lit turbine, not the thousands of degrees of a broken cycle
    EXPECT_LT(left.Te, 727);
    EXPECT_NEAR(rpm->currentValue, left.core.coreFactor * 100, 1e-3);

    auto* collective = Part<VantorLever>("Cockpit/Collective");
    auto* throttle = Part<VantorLever>("Cockpit/Throttle");
    ASSERT_TRUE(collective && throttle);
    EXPECT_GT(fc.processedCollective, 0.5);
    EXPECT_NEAR(collective->collectiveAmount, std::clamp(fc.processedCollective, 0.0f, 1.0f) * 20, 1e-3);
    EXPECT_NEAR(throttle->throttleAmount, std::clamp(fc.processedThrottle, 0.0f, 1.0f) * 50, 1e-3);

    auto* altitudeDrum = Part<VantorReadout>("FlightDisplay/Gauges/AltitudeDrum");
    ASSERT_NE(altitudeDrum, nullptr);
    const double feet = data.currentAltitude * 3.28084;
    EXPECT_NEAR(altitudeDrum->dialValue, feet, 1e-3);
    EXPECT_NEAR(altitudeDrum->digitOne, std::fmod(feet, 100) / 20, 1e-3);
    auto* vsi = Part<VantorInstrument>("FlightDisplay/Gauges/Variometer");
    ASSERT_NE(vsi, nullptr);
    EXPECT_NEAR(vsi->currentValue, data.verticalSpeed * 196.8504, 1e-2);
}

// Refreshing the display, the overlay gauges and the cockpit parts costs no heap allocation per step.
TEST_F(CockpitInFlight, RefreshingTheCockpitAllocatesNothing) {
    runtime.RunFor(34);
    auto instruments = aircraft->GetComponentsInChildren<VantorInstrument>();
    auto readouts = aircraft->GetComponentsInChildren<VantorReadout>();
    auto dials = aircraft->GetComponentsInChildren<VantorDial>();
    auto levers = aircraft->GetComponentsInChildren<VantorLever>();
    ASSERT_FALSE(instruments.empty());
    ASSERT_FALSE(readouts.empty());
    enginetest::AllocationWindow window;
    for (int i = 0; i < 50; ++i) {
        display->Refresh();
        for (VantorInstrument* g : instruments) g->Refresh(0.02f);
        for (VantorReadout* r : readouts) r->Refresh(0.02f);
        for (VantorDial* d : dials) d->Update();
        for (VantorLever* l : levers) l->Update();
    }
    EXPECT_EQ(window.count(), 0);
}

}  // namespace
