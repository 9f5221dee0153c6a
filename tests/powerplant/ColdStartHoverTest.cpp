// The default aircraft from cold and dark to a hover and back, flown headless by `vantor sim` with the
// cold-start timeline: the phases and their timing as the CSV records them, the rotor speed held by the
// engines, the engines' power against the rotor's, and the fuel they burn against the fuel that is gone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorTransmission.h"
#include "powerplant/VantorTurboShaft.h"
#include "tests/host/AllocationCounter.h"

namespace {

constexpr double kRatedRotor = 424;     // rev/min, main rotor
constexpr double kIdleEngine = 2400;    // rev/min, 40 % of 6000
constexpr double kGroundHeight = 1.2;   // m, the aircraft's reference point standing on its skids
constexpr double kFullFuel = 400;       // kg
constexpr double kRotorRadius = 4.9;    // m
constexpr double kStep = 0.02;          // s

struct Flight {
    std::vector<std::string> names;
    std::map<std::string, size_t> column;
    std::vector<std::vector<double>> rows;
    nlohmann::json summary;
    std::string output;

    double at(size_t row, const std::string& name) const { return rows[row][column.at(name)]; }
    double time(size_t row) const { return rows[row][0]; }
    // First row at or after `from` seconds where the predicate holds; rows.size() when none.
    template <class P>
    size_t First(double from, P holds) const {
        for (size_t i = 0; i < rows.size(); ++i)
            if (time(i) >= from - 1e-9 && holds(i)) return i;
        return rows.size();
    }
    double TimeOf(size_t row) const { return row < rows.size() ? time(row) : -1; }
};

Flight Fly() {
    Flight f;
    // One file per process: ctest runs each test of this suite in its own process, several at once.
    const std::string csv = ::testing::TempDir() + "cold-start-hover-" + std::to_string(getpid()) + ".csv";
    const std::string src = VANTOR_SOURCE_DIR;
    const std::string cmd = std::string(VANTOR_BINARY) + " sim " + src + "/assets/scenes/demo.yaml --input " + src +
                            "/assets/timelines/cold-start-hover.yaml --trace Helicopter --csv " + csv + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return f;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) f.output.append(buf.data(), n);
    pclose(pipe.release());
    const size_t end = f.output.find_last_not_of('\n');
    const size_t start = f.output.rfind('\n', end);
    f.summary = nlohmann::json::parse(f.output.substr(start == std::string::npos ? 0 : start + 1), nullptr, false);

    std::ifstream in(csv);
    std::string line;
    if (!std::getline(in, line)) return f;
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, ',');) {
        f.column[name] = f.names.size();
        f.names.push_back(name);
    }
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stod(cell));
        if (row.size() == f.names.size()) f.rows.push_back(std::move(row));
    }
    return f;
}

const Flight& TheFlight() {
    static const Flight flight = Fly();
    return flight;
}

const std::string kHeight = "Helicopter.py";
const std::string kRotor = "Helicopter.MainRotor.coreRPM";
const std::string kThrust = "Helicopter.MainRotor.Thrust";
const std::string kTorque = "Helicopter.MainRotor.Torque";
const std::string kRequired = "Helicopter.Transmission.requiredPower";
const std::string kClutch = "Helicopter.Transmission.torqueEngaged";
const char* const kEngines[] = {"Helicopter.EngineLeft", "Helicopter.EngineRight"};

double Horizontal(const Flight& f, size_t i) { return std::hypot(f.at(i, "Helicopter.vx"), f.at(i, "Helicopter.vz")); }

class ColdStartHover : public ::testing::Test {
protected:
    void SetUp() override {
        const Flight& f = TheFlight();
        ASSERT_FALSE(f.rows.empty()) << f.output;
        for (const std::string& name : {kHeight, kRotor, kThrust, kTorque, kRequired, kClutch})
            ASSERT_TRUE(f.column.count(name)) << name;
        for (const char* e : kEngines)
            for (const char* field : {".CurrentEngineState", ".coreRPM", ".Pt", ".mf"})
                ASSERT_TRUE(f.column.count(std::string(e) + field)) << e << field;
    }
    static double State(const Flight& f, size_t i, int engine) {
        return f.at(i, std::string(kEngines[engine]) + ".CurrentEngineState");
    }
    static double EngineRpm(const Flight& f, size_t i, int engine) {
        return f.at(i, std::string(kEngines[engine]) + ".coreRPM");
    }
};

TEST_F(ColdStartHover, PhasesFollowTheTimelineAtTheirTimes) {
    const Flight& f = TheFlight();
    EXPECT_EQ(f.summary.value("errors", -1), 0) << f.output;

    // Cold and dark: engines off, rotor still, standing on the skids.
    const size_t press = f.First(1.0, [](size_t) { return true; });
    for (size_t i = 0; i < press; ++i) {
        ASSERT_EQ(State(f, i, 0) + State(f, i, 1), 0) << f.time(i);
        ASSERT_EQ(f.at(i, kRotor), 0);
    }
    EXPECT_NEAR(f.at(press, kHeight), kGroundHeight, 0.01);

    // "Start Engine" at 1 s: both light at once; the ignition lasts its 4 s clip, then idle.
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(kEngines[e]);
        const size_t lit = f.First(1.0, [&](size_t i) { return State(f, i, e) == 1; });
        EXPECT_NEAR(f.TimeOf(lit), 1.04, 0.05);
        const size_t active = f.First(1.0, [&](size_t i) { return State(f, i, e) == 2; });
        EXPECT_NEAR(f.TimeOf(active) - f.TimeOf(lit), 4.0, 0.05);
    }
    const size_t idle = f.First(11.9, [](size_t) { return true; });
    for (int e = 0; e < 2; ++e) EXPECT_NEAR(EngineRpm(f, idle, e), kIdleEngine, 0.01 * kIdleEngine);
    EXPECT_EQ(f.at(idle, kRotor), 0);  // idle is below the clutch's half speed
    EXPECT_EQ(f.at(idle, kClutch), 0);

    // Throttle open at 12 s: the clutch engages at half engine speed, the rotor runs up to rated.
    const size_t clutch = f.First(12.0, [&](size_t i) { return f.at(i, kClutch) == 1; });
    EXPECT_GT(f.TimeOf(clutch), 13.0);
    EXPECT_LT(f.TimeOf(clutch), 15.0);
    const size_t rated = f.First(12.0, [&](size_t i) { return f.at(i, kRotor) >= 0.97 * kRatedRotor; });
    EXPECT_LT(f.TimeOf(rated), 23.0);
    EXPECT_NEAR(f.at(f.First(24.9, [](size_t) { return true; }), kRotor), kRatedRotor, 0.01 * kRatedRotor);

    // Collective up at 25 s: lift-off within a few seconds.
    const size_t liftOff = f.First(20.0, [&](size_t i) { return f.at(i, kHeight) > kGroundHeight + 0.5; });
    EXPECT_GT(f.TimeOf(liftOff), 25.0);
    EXPECT_LT(f.TimeOf(liftOff), 30.0);

    // A stable hover for 30 s: within 1 m of its mean height and 0.5 m/s in every direction.
    const size_t hoverStart = f.First(50.0, [](size_t) { return true; });
    const size_t hoverEnd = f.First(80.0, [](size_t) { return true; });
    ASSERT_LT(hoverEnd, f.rows.size());
    double mean = 0;
    for (size_t i = hoverStart; i < hoverEnd; ++i) mean += f.at(i, kHeight);
    mean /= double(hoverEnd - hoverStart);
    EXPECT_GT(mean, kGroundHeight + 10);
    for (size_t i = hoverStart; i < hoverEnd; ++i) {
        ASSERT_NEAR(f.at(i, kHeight), mean, 1.0) << f.time(i);
        ASSERT_LE(std::fabs(f.at(i, "Helicopter.vy")), 0.5) << f.time(i);
        ASSERT_LE(Horizontal(f, i), 0.5) << f.time(i);
    }

    // Collective down at 90 s: touchdown before the lever is fully lowered at 112 s.
    const size_t touchdown = f.First(90.0, [&](size_t i) { return f.at(i, kHeight) < kGroundHeight + 0.05; });
    EXPECT_GT(f.TimeOf(touchdown), 100.0);
    EXPECT_LT(f.TimeOf(touchdown), 114.0);

    // "Stop Engine" at 116 s: both engines off at once, the rotor runs down and stops.
    for (int e = 0; e < 2; ++e) {
        const size_t off = f.First(100.0, [&](size_t i) { return State(f, i, e) == 0; });
        EXPECT_NEAR(f.TimeOf(off), 116.04, 0.05) << kEngines[e];
    }
    const size_t declutched = f.First(116.0, [&](size_t i) { return f.at(i, kClutch) == 0; });
    EXPECT_LT(f.TimeOf(declutched), 118.0);
    for (size_t i = declutched + 1; i < f.rows.size(); ++i) ASSERT_LE(f.at(i, kRotor), f.at(i - 1, kRotor)) << f.time(i);
    // Free of the engines (the freewheel), the rotor coasts on its own drag, Omega0 / (1 + t / tau) with
    // tau = J Omega0 / Q0 of about half a minute, to a quarter of its speed in about three tau; the brake
    // then stops it.
    const size_t stopped = f.First(116.0, [&](size_t i) { return f.at(i, kRotor) == 0; });
    EXPECT_LT(f.TimeOf(stopped), 230.0);
    EXPECT_GT(f.TimeOf(stopped), 150.0);
    EXPECT_NEAR(f.at(f.rows.size() - 1, kHeight), kGroundHeight, 0.01);
}

// What the exhaust gauge shows: ambient while the engines are cold and again once they are stopped, a
// lit turbine's few hundred degrees from ignition to shutdown, and never hotter than the gas leaves the
// burner (1000 K), not even in the slow first seconds of the start or the spool-down.
TEST_F(ColdStartHover, ExhaustTemperatureIsAmbientColdAndHotOnlyWhileLit) {
    const Flight& f = TheFlight();
    const double burner = 1000 - 273.15;
    for (int e = 0; e < 2; ++e) {
        const std::string te = std::string(kEngines[e]) + ".Te";
        ASSERT_TRUE(f.column.count(te)) << te;
        const double ambient = f.at(0, te);
        EXPECT_NEAR(ambient, 15.4, 0.5) << te;  // the standard atmosphere at the field
        for (size_t i = 0; i < f.rows.size(); ++i) {
            const double t = f.time(i), egt = f.at(i, te);
            ASSERT_GE(egt, ambient - 0.5) << te << " at " << t;
            ASSERT_LE(egt, burner + 0.01) << te << " at " << t;
            if (State(f, i, e) == 0) {
                ASSERT_NEAR(egt, ambient, 0.5) << te << " unlit at " << t;
            } else if (EngineRpm(f, i, e) > 0) {
                ASSERT_GT(egt, 300) << te << " lit at " << t;
            }
        }
    }
}

TEST_F(ColdStartHover, RotorSpeedHoldsWithinThreePercentWhileTheCollectiveMoves) {
    const Flight& f = TheFlight();
    // From collective up to touchdown: lift-off, the climb, the hover and the descent.
    const size_t from = f.First(25.0, [](size_t) { return true; });
    const size_t to = f.First(112.0, [](size_t) { return true; });
    for (size_t i = from; i < to; ++i) ASSERT_NEAR(f.at(i, kRotor), kRatedRotor, 0.03 * kRatedRotor) << f.time(i);
}

TEST_F(ColdStartHover, EngineShaftPowerCarriesTheRotorsPower) {
    const Flight& f = TheFlight();
    const size_t from = f.First(50.0, [](size_t) { return true; });
    const size_t to = f.First(80.0, [](size_t) { return true; });
    double rotor = 0, required = 0, engines = 0, ideal = 0, each[2] = {0, 0};
    for (size_t i = from; i < to; ++i) {
        const double omega = f.at(i, kRotor) * 2 * M_PI / 60;
        rotor += std::fabs(f.at(i, kTorque)) * omega / 1000;
        required += f.at(i, kRequired);
        for (int e = 0; e < 2; ++e) each[e] += f.at(i, std::string(kEngines[e]) + ".Pt");
        const double area = M_PI * kRotorRadius * kRotorRadius;
        ideal += std::pow(f.at(i, kThrust), 1.5) / std::sqrt(2 * f.at(i, "Helicopter.airDensity") * area) / 1000;
    }
    const double n = double(to - from);
    rotor /= n, required /= n, ideal /= n, each[0] /= n, each[1] /= n;
    engines = each[0] + each[1];
    RecordProperty("hoverRotorPowerKw", std::to_string(rotor));
    RecordProperty("hoverRequiredPowerKw", std::to_string(required));
    RecordProperty("hoverEnginePowerKw", std::to_string(engines));

    // The rotor's own figure of merit, as its physical check finds it.
    EXPECT_GT(ideal / rotor, 0.55);
    EXPECT_LT(ideal / rotor, 0.8);
    // The drivetrain asks the main rotor's power plus the tail rotor and friction, a little more.
    EXPECT_GT(required, rotor);
    EXPECT_LT(required, 1.15 * rotor);
    // Two 300 kW-class engines share it with a margin, neither short nor oversized.
    for (double pt : each) {
        EXPECT_GT(pt, 250);
        EXPECT_LT(pt, 350);
    }
    EXPECT_GT(engines, 1.2 * required);
    EXPECT_LT(engines, 2.0 * required);
}

TEST_F(ColdStartHover, FuelBurnedIsTheFuelTheEnginesReport) {
    const Flight& f = TheFlight();
    double burned = 0;
    for (size_t i = 0; i < f.rows.size(); ++i)
        for (const char* e : kEngines) {
            const double flow = f.at(i, std::string(e) + ".mf");
            ASSERT_GE(flow, 0) << f.time(i);
            burned += flow * kStep;
        }
    ASSERT_TRUE(f.summary.contains("aircraft")) << f.output;
    const nlohmann::json& aircraft = f.summary["aircraft"];
    const double left = aircraft.value("fuelLevel", -1.0);
    // Tank contents are 32-bit: a 20 ms share of 400 kg rounds by up to half a unit in the last place.
    EXPECT_NEAR(kFullFuel - left, burned, 0.015 * burned);
    EXPECT_GT(burned, 5);
    // The aircraft's mass went down with it.
    EXPECT_NEAR(aircraft.value("currentWeight", 0.0), 1900 + left, 0.01);

    EXPECT_EQ(aircraft.value("rotorRPM", -1.0), 0.0);
    EXPECT_EQ(aircraft["engineStates"], nlohmann::json::array({"Off", "Off"}));
}

// The same flight in this process, up to its hover: the power train's steps allocate nothing.
TEST(ColdStartHoverSteps, EnginesAndTransmissionAllocateNothingInTheHover) {
    engine::Platform::SetHeadless(true);
    engine::Prefs::SetVolatile(true);
    engine::Input::Reset();
    engine::InputTimeline timeline;
    std::vector<std::string> problems;
    const std::string src = VANTOR_SOURCE_DIR;
    ASSERT_TRUE(timeline.Load(src + "/assets/timelines/cold-start-hover.yaml", problems));
    engine::Runtime runtime;
    ASSERT_TRUE(runtime.LoadSceneFile(src + "/assets/scenes/demo.yaml"));
    engine::Input::SetTimeline(&timeline);
    runtime.RunFor(60);
    engine::GameObject* aircraft = runtime.scene()->Find("Helicopter");
    ASSERT_NE(aircraft, nullptr);
    auto shafts = aircraft->GetComponentsInChildren<vantor::VantorTurboShaft>();
    auto* gearbox = aircraft->GetComponentInChildren<vantor::VantorTransmission>();
    ASSERT_EQ(shafts.size(), 2u);
    ASSERT_NE(gearbox, nullptr);
    ASSERT_EQ(shafts[0]->core.CurrentEngineState, vantor::VantorEngineCore::EngineState::Active);
    {
        enginetest::AllocationWindow window;
        for (int i = 0; i < 50; ++i) {
            for (vantor::VantorTurboShaft* s : shafts) s->FixedUpdate();
            gearbox->FixedUpdate();
        }
        EXPECT_EQ(window.count(), 0);
    }
    engine::Input::SetTimeline(nullptr);
    engine::Input::Reset();
}

}  // namespace
