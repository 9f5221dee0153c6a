// The default aircraft flown headless on a small fuel load (tests/scenes/powerplant/fuel-hover.yaml): which
// tanks feed the engines under each selector, the fuel burned against the engines' flow and the centre of
// gravity against the tanks' moments, the low-fuel alert, engines that stop when the fuel is gone and a
// rotor that runs on without them, a twin on one engine, and refilling that lets it fly again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/VantorController.h"
#include "host/audio/AudioSource.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorFuelTank.h"
#include "powerplant/VantorTransmission.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"
#include "tests/host/AllocationCounter.h"
#include "tests/support/VantorCommand.h"

using namespace engine;
using vantor::VantorController;
using vantor::VantorFuelSystem;
using vantor::VantorFuelTank;
using vantor::VantorTurboShaft;

namespace {

constexpr float kRatedRotor = 424;   // rev/min
constexpr float kRunningFuel = 5;    // kg an engine needs to keep running
constexpr float kLowFuel = 6;        // kg, the scene's threshold
constexpr float kEmptyMass = 2286;   // kg, the scene's aircraft without fuel, its centre at the origin

// The tanks of the scene, in scene order, with their positions in the aircraft's axes.
enum Tank { Center, Left, Right, External, kTanks };
const char* const kTankNames[kTanks] = {"FuelTankCenter", "FuelTankLeft", "FuelTankRight", "ExternalTank"};
const Vector3 kTankPositions[kTanks] = {{0, -0.45f, 0}, {-0.55f, -0.45f, 0}, {0.55f, -0.45f, 0}, {1.1f, -0.6f, 0}};
const float kFull[kTanks] = {1, 6, 6, 1};

struct FuelFlight {
    InputTimeline timeline;
    Runtime* runtime = nullptr;
    GameObject* aircraft = nullptr;
    Rigidbody* body = nullptr;
    VantorController* controller = nullptr;
    VantorFuelTank* tanks[kTanks] = {};
    VantorTurboShaft* engines[2] = {};
    vantor::VantorRotor* rotor = nullptr;
    vantor::VantorTransmission* gearbox = nullptr;

    bool Load(Runtime& rt) {
        runtime = &rt;
        const std::string dir = std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/powerplant/";
        std::vector<std::string> problems;
        if (!timeline.Load(dir + "hot-hover.yaml", problems)) return false;
        if (!rt.LoadSceneFile(dir + "fuel-hover.yaml")) return false;
        Input::SetTimeline(&timeline);
        aircraft = rt.scene()->Find("Helicopter");
        if (!aircraft) return false;
        body = aircraft->GetComponent<Rigidbody>();
        controller = aircraft->GetComponent<VantorController>();
        for (int i = 0; i < kTanks; ++i) {
            GameObject* t = aircraft->FindChild(kTankNames[i]);
            tanks[i] = t ? t->GetComponent<VantorFuelTank>() : nullptr;
            if (!tanks[i]) return false;
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* e = aircraft->FindChild(i == 0 ? "EngineLeft" : "EngineRight");
            engines[i] = e ? e->GetComponent<VantorTurboShaft>() : nullptr;
        }
        GameObject* main = aircraft->FindChild("MainRotor");
        rotor = main ? main->GetComponent<vantor::VantorRotor>() : nullptr;
        GameObject* box = aircraft->FindChild("Transmission");
        gearbox = box ? box->GetComponent<vantor::VantorTransmission>() : nullptr;
        return body && controller && engines[0] && engines[1] && rotor && gearbox;
    }
    void Step() { runtime->Frame(Time::fixedDeltaTime); }
    void RunUntil(float seconds) {
        while (Time::fixedTime() < seconds - 0.5f * Time::fixedDeltaTime) Step();
    }
    float level() const {
        float sum = 0;
        for (const VantorFuelTank* t : tanks) sum += t->CurrentAmount;
        return sum;
    }
    bool running(int engine) const { return engines[engine]->core.active; }
    bool anyRunning() const { return running(0) || running(1); }
    VantorFuelSystem& fuel() const { return controller->fuelSystem; }
    float height() const { return body->position().y; }

    // The centre of gravity the loads imply, in the aircraft's axes.
    Vector3 ExpectedCentre() const {
        Vector3 moment;
        float mass = kEmptyMass;
        for (int i = 0; i < kTanks; ++i) {
            moment += kTankPositions[i] * tanks[i]->CurrentAmount;
            mass += tanks[i]->CurrentAmount;
        }
        return moment / mass;
    }
};

class FuelFlightTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::SetHeadless(true);
        Prefs::SetVolatile(true);
        Input::Reset();
        ASSERT_TRUE(flight.Load(runtime));
    }
    void TearDown() override {
        Input::SetTimeline(nullptr);
        Input::Reset();
    }

    LogCapture log;
    Runtime runtime;
    FuelFlight flight;
};

// The groups in the order they feed the engines, one set of tanks per phase, until the engines stop.
std::vector<std::set<int>> FeedPhases(FuelFlight& f, float until) {
    std::vector<std::set<int>> phases;
    float before[kTanks];
    for (int i = 0; i < kTanks; ++i) before[i] = f.tanks[i]->CurrentAmount;
    while (Time::fixedTime() < until) {
        f.Step();
        std::set<int> draining;
        for (int i = 0; i < kTanks; ++i) {
            if (f.tanks[i]->CurrentAmount < before[i] - 1e-7f) draining.insert(i);
            before[i] = f.tanks[i]->CurrentAmount;
        }
        if (!draining.empty() && (phases.empty() || phases.back() != draining)) phases.push_back(draining);
        if (Time::fixedTime() > 5 && !f.anyRunning()) break;
    }
    return phases;
}

}  // namespace

TEST_F(FuelFlightTest, EachSelectorDrainsItsOwnGroupFirstThenFeedsCentreExternalAndSides) {
    using S = VantorFuelSystem::FuelSelector;
    struct Case {
        S selector;
        std::vector<std::set<int>> phases;
    } cases[] = {
        {S::Automatic, {{Center}, {External}, {Left, Right}}},
        {S::External, {{External}, {Center}, {Left, Right}}},
        {S::Left, {{Left}, {Center}, {External}, {Right}}},
        {S::Right, {{Right}, {Center}, {External}, {Left}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.selector));
        Runtime rt;
        FuelFlight f;
        ASSERT_TRUE(f.Load(rt));
        f.fuel().fuelSelector = c.selector;
        const std::vector<std::set<int>> phases = FeedPhases(f, 300);
        EXPECT_EQ(phases, c.phases);
        EXPECT_EQ(f.fuel().fuelSelector, S::Automatic) << "an empty group hands over for good";
        EXPECT_FALSE(f.anyRunning()) << "the engines stop once the fuel they need is gone";
        Input::SetTimeline(nullptr);
    }
}

TEST_F(FuelFlightTest, FuelBurnedIsTheEnginesFlowAndTheCentreOfGravityFollowsTheTanks) {
    flight.Step();
    ASSERT_TRUE(flight.controller->allOk);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(flight.controller->TotalFuelCapacity, 14);
    for (int i = 0; i < kTanks; ++i) EXPECT_NEAR(flight.tanks[i]->CurrentAmount, kFull[i], 1e-3f) << "tanks start full";

    double burned = 0, flow = 0;
    float worstCentre = 0;
    Vector3 centreEmpty;
    const Vector3 first = flight.body->centerOfMass();
    while (Time::fixedTime() < 300 && (Time::fixedTime() < 5 || flight.anyRunning())) {
        const float before = flight.level();
        const double rate = flight.engines[0]->mf + flight.engines[1]->mf;
        flight.Step();
        burned += before - flight.level();
        flow += rate * Time::fixedDeltaTime;
        worstCentre = std::max(worstCentre, Vector3::Distance(flight.body->centerOfMass(), flight.ExpectedCentre()));
        if (flight.tanks[External]->CurrentAmount == 0 && centreEmpty == Vector3::zero())
            centreEmpty = flight.body->centerOfMass();
    }
    EXPECT_GT(burned, 14 - kRunningFuel - 0.1);
    EXPECT_NEAR(burned, flow, 0.01 * flow) << "every kilogram the engines burn leaves a tank";
    EXPECT_LT(worstCentre, 5e-5f) << "the centre of gravity is the loads' mean position";

    // The external tank of 1 kg, 1.1 m right of the hub, held the centre 1.1 / 2300 m to the right; with it
    // and the centre cell gone the side cells balance and the centre stands on the hub line, lower by the
    // cells' weight below the floor.
    EXPECT_NEAR(first.x, 1.1f / 2300, 1e-6f);
    EXPECT_NEAR(centreEmpty.x, 0, 1e-6f);
    EXPECT_NEAR(centreEmpty.y, -0.45f * 12 / 2298, 1e-6f);
}

TEST_F(FuelFlightTest, AlertSoundsOnceAtTheThresholdAndDryEnginesLeaveTheRotorRunningDown) {
    flight.Step();
    AudioSource* alert = flight.fuel().alertSource().get();
    int starts = 0;
    bool wasPlaying = false;
    float levelAtAlert = -1;
    while (Time::fixedTime() < 300 && (Time::fixedTime() < 5 || flight.anyRunning())) {
        flight.Step();
        ASSERT_TRUE(alert) << "the aircraft has an alert sound";
        const bool playing = alert->isPlaying();
        if (playing && !wasPlaying) {
            ++starts;
            if (levelAtAlert < 0) levelAtAlert = flight.level();
        }
        wasPlaying = playing;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_LE(levelAtAlert, kLowFuel);
    EXPECT_GT(levelAtAlert, kLowFuel - 0.01f);
    EXPECT_TRUE(flight.controller->lowFuel);

    // Both engines stop together as the level falls below what they need.
    ASSERT_FALSE(flight.anyRunning());
    EXPECT_LT(flight.level(), kRunningFuel);
    EXPECT_GT(flight.level(), kRunningFuel - 0.01f);
    const float stopped = Time::fixedTime();
    // The rotor is no longer driven but is not braked by the stopped engines either: it runs down on its
    // own drag over many seconds.
    const float atStop = flight.rotor->coreRPM;
    EXPECT_GT(atStop, 0.3f * kRatedRotor);
    float previous = atStop;
    while (Time::fixedTime() < stopped + 2) {
        flight.Step();
        EXPECT_LE(flight.rotor->coreRPM, previous + 1e-3f);
        previous = flight.rotor->coreRPM;
    }
    EXPECT_FALSE(flight.gearbox->torqueEngaged);
    EXPECT_GT(flight.rotor->coreRPM, 0.3f * atStop) << "still turning 2 s later";
}

TEST_F(FuelFlightTest, ATwinFliesOnOneEngineAfterTheOtherIsShutDown) {
    // Light enough (1700 kg) for one engine's 300 kW to hold the hover.
    flight.controller->emptyWeight = 1700;
    flight.RunUntil(15);
    ASSERT_TRUE(flight.running(0) && flight.running(1));
    // An engine failure reaches the engine as the named message sent up from it.
    flight.engines[0]->gameObject()->SendMessageUpwards("ShutDownEngine");
    flight.RunUntil(17);
    EXPECT_FALSE(flight.running(0));
    EXPECT_TRUE(flight.running(1));
    const float height = flight.height();
    double rotorSum = 0;
    int samples = 0, driven = 0;
    float lowest = height;
    while (Time::fixedTime() < 27) {
        flight.Step();
        rotorSum += flight.rotor->coreRPM;
        ++samples;
        driven += flight.gearbox->torqueEngaged;
        lowest = std::min(lowest, flight.height());
    }
    EXPECT_TRUE(flight.running(1));
    // The freewheel opens whenever the rotor overruns the one engine's output (its speed swings about the
    // rated one on a single engine), so the clutch is not closed every step; the rotor speed and the height
    // held above are what show the running engine carries the aircraft.
    EXPECT_GT(driven, 0) << "the running engine drives the rotors";
    EXPECT_GT(rotorSum / samples, 0.8 * kRatedRotor);
    EXPECT_GT(lowest, height - 2) << "it holds its height on one engine";
}

TEST_F(FuelFlightTest, RefillingAfterTheEnginesStarvedLetsItStartAndFlyAgain) {
    while (Time::fixedTime() < 300 && (Time::fixedTime() < 5 || flight.anyRunning())) flight.Step();
    ASSERT_FALSE(flight.anyRunning());
    flight.RunUntil(Time::fixedTime() + 10);  // back on the ground, rotor running down
    VantorFuelSystem& fuel = flight.fuel();
    fuel.refuelRate = 5;
    fuel.ActivateTankRefill();
    fuel.ActivateFuelDump();
    EXPECT_FALSE(fuel.dumpFuel) << "no dumping while refilling";
    const float from = Time::fixedTime();
    while (fuel.refillTank && Time::fixedTime() < from + 30) flight.Step();
    EXPECT_FALSE(fuel.refillTank) << "refilling ends by itself";
    // Refilling fills the main cells; the external tank stays empty.
    for (int i : {Center, Left, Right}) EXPECT_FLOAT_EQ(flight.tanks[i]->CurrentAmount, kFull[i]) << kTankNames[i];
    EXPECT_FLOAT_EQ(flight.tanks[External]->CurrentAmount, 0);
    flight.Step();
    EXPECT_FALSE(flight.controller->lowFuel);

    Input::SetTimeline(nullptr);
    Input::SetAxis("Throttle", 1);
    Input::SetAxis("Collective", -1);
    flight.controller->TurnOnEngines();
    flight.RunUntil(Time::fixedTime() + 3);
    EXPECT_TRUE(flight.running(0) && flight.running(1));
    const float ground = flight.height();
    Input::SetAxis("Collective", 0.6f);
    flight.RunUntil(Time::fixedTime() + 6);
    EXPECT_GT(flight.height(), ground + 3) << "lifted off";
}

TEST_F(FuelFlightTest, DumpingEmptiesTheMainCellsEquallyAndStopsWhenTheyAreDry) {
    Input::SetTimeline(nullptr);  // engines off: only the dump moves fuel
    flight.Step();
    VantorFuelSystem& fuel = flight.fuel();
    fuel.fuelDumpRate = 3;  // kg/s over three main cells: 1 kg/s from each
    fuel.ActivateFuelDump();
    fuel.ActivateTankRefill();
    EXPECT_FALSE(fuel.refillTank) << "no refilling while dumping";
    flight.RunUntil(Time::fixedTime() + 0.5f);
    EXPECT_NEAR(flight.tanks[Left]->CurrentAmount, 5.5f, 0.03f);
    EXPECT_NEAR(flight.tanks[Right]->CurrentAmount, 5.5f, 0.03f);
    EXPECT_NEAR(flight.tanks[Center]->CurrentAmount, 0.5f, 0.03f);
    EXPECT_FLOAT_EQ(flight.tanks[External]->CurrentAmount, 1) << "the external tank is not dumped";
    flight.RunUntil(Time::fixedTime() + 10);
    EXPECT_FALSE(fuel.dumpFuel);
    for (int i : {Center, Left, Right}) EXPECT_EQ(flight.tanks[i]->CurrentAmount, 0) << kTankNames[i];
    EXPECT_FLOAT_EQ(flight.level(), 1);
}

TEST_F(FuelFlightTest, DrainingFromGroupToGroupAllocatesNothing) {
    flight.RunUntil(3);
    enginetest::AllocationWindow window;
    flight.RunUntil(60);  // the centre cell, the external tank, then the side cells
    EXPECT_EQ(window.count(), 0);
    EXPECT_EQ(flight.tanks[External]->CurrentAmount, 0);
}

// `vantor sim` reports each tank's fuel in scene order and the centre of gravity in body axes, in the
// summary and, per step, in the CSV.
TEST(FuelSimCommand, SummaryAndCsvCarryTheTanksAndTheCentreOfGravity) {
    const std::string dir = std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/powerplant/";
    const std::string csv = ::testing::TempDir() + "fuel-hover-" + std::to_string(::getpid()) + ".csv";
    vantortest::CommandRun r = vantortest::Vantor("sim " + dir + "fuel-hover.yaml --input " + dir +
                                                  "hot-hover.yaml --seconds 60 --trace Helicopter --csv " + csv);
    ASSERT_EQ(r.status, 0) << r.out;
    const nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(r.out));
    const nlohmann::json& aircraft = summary["aircraft"];
    ASSERT_TRUE(aircraft["fuelTanks"].is_array()) << summary.dump();
    ASSERT_EQ(aircraft["fuelTanks"].size(), size_t(kTanks));
    // By 60 s the centre cell and the external tank are dry and the side cells are feeding together.
    const std::vector<double> tanks = aircraft["fuelTanks"].get<std::vector<double>>();
    EXPECT_EQ(tanks[Center], 0);
    EXPECT_EQ(tanks[External], 0);
    EXPECT_GT(tanks[Left], 4);
    EXPECT_LT(tanks[Left], 6);
    EXPECT_NEAR(tanks[Left], tanks[Right], 1e-6);
    // The level is summed before the step's draining: it may lead by one step's flow.
    EXPECT_NEAR(tanks[Left] + tanks[Right], aircraft["fuelLevel"].get<double>(), 3e-3);
    const std::vector<double> cg = aircraft["centerOfGravity"].get<std::vector<double>>();
    ASSERT_EQ(cg.size(), 3u);
    EXPECT_NEAR(cg[0], 0, 1e-5);
    EXPECT_NEAR(cg[1], -0.45 * (tanks[Left] + tanks[Right]) / (kEmptyMass + tanks[Left] + tanks[Right]), 1e-5);

    std::ifstream in(csv);
    std::string header, line, last;
    std::getline(in, header);
    for (const char* column : {"Helicopter.FuelTankCenter.CurrentAmount", "Helicopter.FuelTankLeft.CurrentAmount",
                               "Helicopter.FuelTankRight.CurrentAmount", "Helicopter.ExternalTank.CurrentAmount",
                               "Helicopter.centerOfGravity.x", "Helicopter.centerOfGravity.y",
                               "Helicopter.centerOfGravity.z"})
        EXPECT_NE(header.find(std::string(",") + column), std::string::npos) << column;
    while (std::getline(in, line)) last = line;
    std::stringstream names(header), values(last);
    std::string name, value;
    while (std::getline(names, name, ',') && std::getline(values, value, ','))
        if (name == "Helicopter.FuelTankLeft.CurrentAmount") {
            EXPECT_NEAR(std::stod(value), tanks[Left], 1e-4);
        }
}
