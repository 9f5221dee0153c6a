// The flight data display's lines: each unit choice with its factor, format and suffix, the g-load
// colours, the fixed-unit lines, the parking brake and gear lines, the weapon lines, and an aircraft
// whose control module or flight computer is missing.
#include <gtest/gtest.h>

#include <string>

#include "cockpit/VantorDisplay.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "ground/VantorGearSystem.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"
#include "weapons/VantorArmament.h"
#include "weapons/VantorMachineGun.h"

namespace {

using namespace vantor;
using engine::Text;
using D = VantorDisplay;

struct DisplayFixture : ::testing::Test {
    engine::LogCapture log;
    engine::Runtime runtime;
    engine::Scene* scene = nullptr;
    VantorController* controller = nullptr;
    VantorControlModule* data = nullptr;
    VantorFlightComputer* fc = nullptr;
    VantorDisplay* display = nullptr;
    engine::GameObject* panel = nullptr;

    void SetUp() override {
        scene = runtime.SetScene(std::make_unique<engine::Scene>("display"));
        engine::GameObject* root = scene->CreateGameObject("Utility");
        controller = root->AddComponent<VantorController>();
        data = root->AddComponent<VantorControlModule>();
        fc = root->AddComponent<VantorFlightComputer>();
        data->enabled = false;  // the test writes the flight data itself
        fc->enabled = false;
        controller->core = data;
        controller->flightComputer = fc;
        panel = scene->CreateGameObject("Panel");
        display = panel->AddComponent<VantorDisplay>();
        display->helicopterController = controller;
        for (engine::Handle<Text>* line :
             {&display->speed, &display->altitude, &display->fuel, &display->weight, &display->brake,
              &display->density, &display->temperature, &display->pressure, &display->enginePower,
              &display->gearState, &display->collective, &display->engineName, &display->currentWeapon,
              &display->weaponCount, &display->ammoCount, &display->gload, &display->pitchRate, &display->rollRate,
              &display->yawRate, &display->turnRate, &display->climb})
            *line = scene->CreateGameObject("Line", &panel->transform())->AddComponent<Text>();
    }
    static const std::string& T(const engine::Handle<Text>& line) { return line->text(); }
};

TEST_F(DisplayFixture, SpeedAltitudeTemperatureAndWeightInEveryUnit) {
    data->forwardSpeed = 51.44f;
    data->currentAltitude = 1000;
    data->ambientTemperature = 15;
    controller->currentWeight = 1250;
    controller->fuelLevel = 300;
    struct Speed {
        D::SpeedUnit unit;
        const char* text;
    };
    for (const Speed& c : {Speed{D::SpeedUnit::Knots, "Airspeed = 100.0 knots"},
                           Speed{D::SpeedUnit::MeterPerSecond, "Airspeed = 51.4 m/s"},
                           Speed{D::SpeedUnit::FeetPerSecond, "Airspeed = 168.8 ft/s"},
                           Speed{D::SpeedUnit::MilesPerHour, "Airspeed = 115.1 mph"},
                           Speed{D::SpeedUnit::KilometerPerHour, "Airspeed = 185.2 kmh"}}) {
        display->speedUnit = c.unit;
        display->Refresh();
        EXPECT_EQ(T(display->speed), c.text);
    }
    struct Altitude {
        D::AltitudeUnit unit;
        const char* text;
    };
    for (const Altitude& c : {Altitude{D::AltitudeUnit::Feet, "Altitude = 3280.8 ft"},
                              Altitude{D::AltitudeUnit::NauticalMiles, "Altitude = 0.5 NM"},
                              Altitude{D::AltitudeUnit::Kilometer, "Altitude = 1.0 km"},
                              Altitude{D::AltitudeUnit::Meter, "Altitude = 1000.0 m"}}) {
        display->altitudeUnit = c.unit;
        display->Refresh();
        EXPECT_EQ(T(display->altitude), c.text);
    }
    display->temperatureUnit = D::TemperatureUnit::Fahrenheit;
    display->Refresh();
    EXPECT_EQ(T(display->temperature), "Temperature = 59.0 \u00B0F");
    display->temperatureUnit = D::TemperatureUnit::Celsius;
    display->Refresh();
    EXPECT_EQ(T(display->temperature), "Temperature = 15.0 \u00B0C");
    struct Weight {
        D::WeightUnit unit;
        const char* weight;
        const char* fuel;
    };
    for (const Weight& c : {Weight{D::WeightUnit::Kilogram, "Weight = 1250.0 kg", "Fuel = 300.0 kg"},
                            Weight{D::WeightUnit::Tonne, "Weight = 1.25 T", "Fuel = 0.30 T"},
                            Weight{D::WeightUnit::Pound, "Weight = 2755.8 lb", "Fuel = 661.4 lb"},
                            Weight{D::WeightUnit::Ounce, "Weight = 44092.5 Oz", "Fuel = 10582.2 Oz"},
                            Weight{D::WeightUnit::Stone, "Weight = 196.8 St", "Fuel = 47.2 St"}}) {
        display->weightUnit = c.unit;
        display->Refresh();
        EXPECT_EQ(T(display->weight), c.weight);
        EXPECT_EQ(T(display->fuel), c.fuel);
    }
    // The presets and the force and torque units change nothing.
    display->units = D::UnitsSetup::Imperial;
    display->forceUnit = D::ForceUnit::PoundForce;
    display->Refresh();
    EXPECT_EQ(T(display->temperature), "Temperature = 15.0 \u00B0C");
}

// The lines are formatted again only when their numbers print differently; read at any time they hold
// what a full refresh writes: at once after a change in the last decimal, after a unit change that
// leaves the number alone, and after someone else wrote a line.
TEST_F(DisplayFixture, LinesReadAsAFullRefreshWritesThemAfterEveryChange) {
    struct Step {
        float metresPerSecond;
        D::SpeedUnit unit;
        D::WeightUnit weightUnit;
        const char* speed;
        const char* weight;
    };
    controller->currentWeight = 0;
    const Step steps[] = {
        {0, D::SpeedUnit::MeterPerSecond, D::WeightUnit::Kilogram, "Airspeed = 0.0 m/s", "Weight = 0.0 kg"},
        {0, D::SpeedUnit::Knots, D::WeightUnit::Tonne, "Airspeed = 0.0 knots", "Weight = 0.00 T"},
        {0.0257f, D::SpeedUnit::Knots, D::WeightUnit::Tonne, "Airspeed = 0.0 knots", "Weight = 0.00 T"},
        {0.0258f, D::SpeedUnit::Knots, D::WeightUnit::Kilogram, "Airspeed = 0.1 knots", "Weight = 0.0 kg"},
        {-0.0258f, D::SpeedUnit::Knots, D::WeightUnit::Kilogram, "Airspeed = -0.1 knots", "Weight = 0.0 kg"},
    };
    for (const Step& s : steps) {
        data->forwardSpeed = s.metresPerSecond;
        display->speedUnit = s.unit;
        display->weightUnit = s.weightUnit;
        display->Refresh();
        EXPECT_EQ(T(display->speed), s.speed);
        EXPECT_EQ(T(display->weight), s.weight);
    }
    display->speed->SetText("Airspeed = 99.9 knots");
    display->Refresh();
    EXPECT_EQ(T(display->speed), "Airspeed = -0.1 knots");
    // A line handed to the display later is written at its first refresh.
    const engine::Handle<Text> old = display->speed;
    display->speed = scene->CreateGameObject("Spare", &panel->transform())->AddComponent<Text>();
    display->Refresh();
    EXPECT_EQ(T(display->speed), "Airspeed = -0.1 knots");
    EXPECT_EQ(T(old), "Airspeed = -0.1 knots");
}

TEST_F(DisplayFixture, FixedUnitLinesAndTheGLoadColours) {
    data->verticalSpeed = -2.54f;  // a 500 ft/min descent
    data->ambientPressure = 101.325f;
    data->airDensity = 1.225f;
    data->pitchRate = 3.25f;
    data->rollRate = -1;
    data->yawRate = 0;
    data->turnRate = 12;
    fc->processedThrottle = 0.755f;
    fc->processedCollective = 0.4f;
    display->Refresh();
    EXPECT_EQ(T(display->climb), "Climb = -500.0 ft/min");
    EXPECT_EQ(T(display->pressure), "Pressure = 101.3 kpa");
    EXPECT_EQ(T(display->density), "Air Density = 1.225 kg/m3");
    EXPECT_EQ(T(display->enginePower), "Engine Throttle = 75.5 %");
    EXPECT_EQ(T(display->collective), "Collective = 40.0 %");
    EXPECT_EQ(T(display->pitchRate), "3.3 \u00B0/s");
    EXPECT_EQ(T(display->rollRate), "-1.0 \u00B0/s");
    EXPECT_EQ(T(display->yawRate), "0.0 \u00B0/s");
    EXPECT_EQ(T(display->turnRate), "12.0 \u00B0/s");
    EXPECT_EQ(T(display->engineName), "Utility");
    data->verticalSpeed = -0.0001f;  // at rest a tiny sink must not read as "-0.0"
    display->Refresh();
    EXPECT_EQ(T(display->climb), "Climb = 0.0 ft/min");

    struct G {
        float load;
        engine::Color color;
        const char* text;
    };
    for (const G& c : {G{4.0f, engine::Color::white(), "G-Load = 4.00"}, G{4.01f, engine::Color::red(), "G-Load = 4.01"},
                       G{-1.0f, engine::Color::white(), "G-Load = -1.00"},
                       G{-1.01f, engine::Color::yellow(), "G-Load = -1.01"}}) {
        SCOPED_TRACE(c.load);
        data->gForce = c.load;
        display->Refresh();
        EXPECT_EQ(display->gload->color, c.color);
        EXPECT_EQ(T(display->gload), c.text);
    }
}

TEST_F(DisplayFixture, BrakeAndGearLinesFollowTheGearSystem) {
    // Without a gear system the brake reads off, and both gear lines are put away.
    display->Refresh();
    EXPECT_EQ(T(display->brake), "Parking Brake = Off");
    EXPECT_FALSE(display->gearState->visible());
    EXPECT_FALSE(display->brake->visible());

    engine::GameObject* gear = scene->CreateGameObject("Gear");
    gear->SetActive(false);
    auto* system = gear->AddComponent<VantorGearSystem>();
    controller->gearHelper = system;
    display->brake->gameObject()->SetActive(true);
    system->brakeState = VantorGearSystem::BrakeState::Engaged;
    display->Refresh();
    EXPECT_EQ(T(display->brake), "Parking Brake = On");
    EXPECT_TRUE(display->shown.brakeOn);
    EXPECT_TRUE(display->brake->visible());
    system->brakeState = VantorGearSystem::BrakeState::Disengaged;
    display->Refresh();
    EXPECT_EQ(T(display->brake), "Parking Brake = Off");
}

TEST_F(DisplayFixture, WeaponLinesShowOnlyWithAnArmament) {
    display->Refresh();
    for (const auto* line : {&display->weaponCount, &display->currentWeapon, &display->ammoCount})
        EXPECT_FALSE((*line)->visible());

    engine::GameObject* arms = scene->CreateGameObject("Arms");
    arms->SetActive(false);
    auto* armament = arms->AddComponent<VantorArmament>();
    for (int rounds : {120, 80}) {
        auto* gun = scene->CreateGameObject("Gun")->AddComponent<VantorMachineGun>();
        gun->gameObject()->SetActive(false);
        gun->currentAmmo = rounds;
        armament->attachedGuns.push_back(gun);
    }
    armament->currentWeapon = "Gun";
    controller->hardpoints = armament;
    display->Refresh();
    EXPECT_TRUE(display->weaponCount->visible());
    EXPECT_EQ(T(display->currentWeapon), "Current Weapon: Gun");
    EXPECT_EQ(T(display->ammoCount), "Ammo Count: 200");
    armament->currentWeapon = "Torpedo";  // a name it does not count leaves the line as it was
    display->Refresh();
    EXPECT_EQ(T(display->ammoCount), "Ammo Count: 200");
}

TEST_F(DisplayFixture, MissingPartsSkipTheirLinesInsteadOfFailing) {
    controller->core = nullptr;
    controller->flightComputer = nullptr;
    controller->currentWeight = 2000;
    display->Refresh();
    EXPECT_TRUE(T(display->speed).empty());
    EXPECT_TRUE(T(display->climb).empty());
    EXPECT_TRUE(T(display->enginePower).empty());
    EXPECT_EQ(T(display->weight), "Weight = 2000.0 kg");

    // Without its airspeed line, or with its aircraft switched off, the display writes nothing.
    display->speed = nullptr;
    controller->currentWeight = 1000;
    display->Refresh();
    EXPECT_EQ(T(display->weight), "Weight = 2000.0 kg");
    display->speed = scene->CreateGameObject("Line")->AddComponent<Text>();
    controller->enabled = false;
    display->Refresh();
    EXPECT_EQ(T(display->weight), "Weight = 2000.0 kg");

    // The low-fidelity model says once that it has no controller to read.
    display->m_type = D::ModelType::Arcade;
    display->Start();
    display->Refresh();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "low-fidelity"), 1);
}

}  // namespace
