// Fuel tanks and the fuel system on the small test aircraft: capacity in kilograms from each unit, tanks
// that refuse to fly together, the low-fuel state and its alert, and the selector's hand-over.
#include <gtest/gtest.h>

#include "core/VantorController.h"
#include "host/assets/AssetDatabase.h"
#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorFuelTank.h"
#include "tests/core/TestAircraft.h"

using namespace engine;
using vantor::VantorFuelSystem;
using vantor::VantorFuelTank;
using vantortest::AddPart;
using vantortest::AircraftTest;

namespace {

using Unit = VantorFuelTank::FuelUnit;
using Grade = VantorFuelTank::FuelType;

// Adds nothing to AircraftTest. The tests use its aircraft, log and Frame(), and set up tanks and
// the alert clip before the first Frame(), after which the fuel system's groups, totals and checks
// are read.
class FuelSystemTest : public AircraftTest {};

}  // namespace

// Each expected mass is the capacity times a unit factor and, for volumes, the grade's density.
// Ten gallons of AVGas100 are 37.85 litres, and at about 0.721 kg per litre that gives 27.29 kg.
// Pounds and kilograms are already masses, so the grade should not matter there.
TEST(FuelTank, CapacityInKilogramsFromEachUnit) {
    struct Case {
        Unit unit;
        Grade grade;
        float capacity;
        float kilograms;
    } cases[] = {
        {Unit::Kilogram, Grade::JetA1, 200, 200},
        {Unit::Pounds, Grade::JetA1, 100, 45.4f},
        {Unit::Liters, Grade::JP8, 100, 80.4f},
        {Unit::Liters, Grade::JetB, 100, 78.1f},
        {Unit::Liters, Grade::AVGas100LL, 100, 76.9f},
        // A US gallon is 3.785 litres: 100 gallons of Jet A-1 weigh about 299 kg.
        {Unit::Gallon, Grade::JetA1, 100, 299.05f},
        {Unit::Gallon, Grade::AVGas100, 10, 27.29f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumName(c.unit)) + " " + EnumName(c.grade));
        // A new runtime and scene for each case, so no tank from an earlier row is still present.
        Runtime runtime;
        Scene* scene = runtime.SetScene(std::make_unique<Scene>("tank"));
        GameObject* holder = scene->CreateGameObject("Tank");
        holder->SetActive(false);  // so the tank wakes with its designer values set
        auto* tank = holder->AddComponent<VantorFuelTank>();
        tank->fuelUnit = c.unit;
        tank->fuelType = c.grade;
        tank->Capacity = c.capacity;
        holder->SetActive(true);
        EXPECT_NEAR(tank->actualAmount, c.kilograms, 0.01f);
        EXPECT_FLOAT_EQ(tank->CurrentAmount, tank->actualAmount) << "every tank starts full";
    }
}

// An amount set before the tank wakes replaces the full load it would otherwise start with. Zero
// is a real amount and stays zero, -3 is raised to 0 without a warning, and 250 is cut to the
// default capacity of 100 with one warning.
TEST(FuelTank, AnAmountSetInTheFileIsKeptWithinTheCapacity) {
    struct Case {
        float amount;
        float expected;
        int warnings;
    } cases[] = {{60, 60, 0}, {0, 0, 0}, {-3, 0, 0}, {250, 100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Captured anew for each case, so the warning count belongs to that row alone.
        LogCapture log;
        Runtime runtime;
        Scene* scene = runtime.SetScene(std::make_unique<Scene>("tank"));
        GameObject* holder = scene->CreateGameObject("Tank");
        holder->SetActive(false);
        auto* tank = holder->AddComponent<VantorFuelTank>();
        tank->CurrentAmount = c.amount;
        holder->SetActive(true);
        EXPECT_FLOAT_EQ(tank->CurrentAmount, c.expected);
        EXPECT_EQ(log.Count(LogLevel::Warning, "is more than its capacity"), c.warnings);
    }
}

TEST(FuelTank, ANegativeOrMissingCapacityHoldsNothingAndSaysSo) {
    LogCapture log;
    Runtime runtime;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("tank"));
    GameObject* holder = scene->CreateGameObject("Tank");
    holder->SetActive(false);
    auto* tank = holder->AddComponent<VantorFuelTank>();
    // Set while the holder is inactive, because the capacity is checked when the tank wakes.
    tank->Capacity = -5;
    holder->SetActive(true);
    EXPECT_EQ(tank->CurrentAmount, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Fuel tank Tank: Capacity must be a number of at least 0"), 1);
    // A tank drawn below zero is put back at zero by the next frame.
    tank->CurrentAmount = -1;
    // The correction happens in the tank's frame work, not on assignment, so a frame has to run
    // before the amount is read.
    runtime.Frame(0.02f);
    EXPECT_EQ(tank->CurrentAmount, 0);
}

TEST_F(FuelSystemTest, TanksOfMixedGradesKeepTheAircraftOnTheGround) {
    auto* second = AddPart(*a.root, "SecondTank")->AddComponent<VantorFuelTank>();
    // The aircraft's own tank holds JetB, so this one grade is enough to make the set mixed.
    second->fuelType = Grade::JP8;
    Frame();
    EXPECT_EQ(log.Count(LogLevel::Error, "Fuel Type Selection not uniform"), 1);
    EXPECT_FALSE(a.controller->allOk) << "part of the fuel would be neither counted nor drained";
    EXPECT_FALSE(a.controller->fuelSystem.ready());
}

TEST_F(FuelSystemTest, GroupsCapacityAndLevelAreCountedAtStart) {
    a.tank->tankPosition = VantorFuelTank::TankPosition::Left;
    auto* right = AddPart(*a.root, "Right")->AddComponent<VantorFuelTank>();
    right->tankPosition = VantorFuelTank::TankPosition::Right;
    auto* aux = AddPart(*a.root, "Aux")->AddComponent<VantorFuelTank>();
    aux->tankType = VantorFuelTank::TankType::Auxillary;
    aux->tankPosition = VantorFuelTank::TankPosition::Left;  // an auxiliary tank belongs to no side
    Frame();
    const VantorFuelSystem& fuel = a.controller->fuelSystem;
    ASSERT_TRUE(fuel.ready());
    // Three tanks at the default 100 kg each: the auxiliary one counts towards capacity and level
    // although it joins no side group.
    EXPECT_FLOAT_EQ(a.controller->TotalFuelCapacity, 300);
    EXPECT_FLOAT_EQ(a.controller->fuelLevel, 300);
    EXPECT_EQ(fuel.internalFuelTanks.size(), 2u);
    EXPECT_EQ(fuel.auxilaryTanks.size(), 1u);
    EXPECT_EQ(fuel.LeftTanks.size(), 1u);
    EXPECT_EQ(fuel.RightTanks.size(), 1u);
    // Both internal tanks were given a side and the auxiliary tank is kept out of the position
    // groups, so nothing is left for the centre.
    EXPECT_TRUE(fuel.CentralTanks.empty());
    EXPECT_EQ(fuel.fuelType, "JetB");
}

TEST_F(FuelSystemTest, LowFuelAtTheThresholdIsSilencedUntilTheLevelRisesAgain) {
    std::string error;
    // The clip is assigned before the first frame so that the alert source exists when it is
    // fetched below.
    a.controller->fuelSystem.fuelAlert = AssetDatabase::Instance().Load<AudioClip>("sounds/alarm.wav", error);
    Frame();
    VantorFuelSystem& fuel = a.controller->fuelSystem;
    AudioSource* alert = fuel.alertSource().get();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->gameObject()->name, "Alert Point");
    EXPECT_EQ(alert->transform()->parent(), a.tank->transform()) << "under the first tank";
    EXPECT_FALSE(alert->isPlaying());

    a.tank->CurrentAmount = 50;  // exactly the threshold counts as low
    Frame();
    EXPECT_TRUE(a.controller->lowFuel);
    EXPECT_TRUE(alert->isPlaying());
    Frame();
    EXPECT_TRUE(alert->isPlaying()) << "it keeps sounding, it does not stutter";

    fuel.StopAlertSound();
    // The level is still 50 here, so this frame shows that a silenced alert is not restarted by
    // the same low-fuel state.
    Frame();
    EXPECT_FALSE(alert->isPlaying()) << "silenced";
    EXPECT_TRUE(a.controller->lowFuel) << "the engines still sputter";

    // Rising above the threshold of 50 ends the low-fuel state and also lifts the silencing.
    // Without this step, the drop to 40 would only continue the old state and stay quiet.
    a.tank->CurrentAmount = 60;
    Frame();
    EXPECT_FALSE(a.controller->lowFuel);
    a.tank->CurrentAmount = 40;
    Frame();
    EXPECT_TRUE(alert->isPlaying()) << "a new low-fuel state sounds again";
}
