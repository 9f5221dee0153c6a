// The default aircraft flown from its hover as a pilot would try it, through `vantor report flight`: each
// flight is judged here by the bounds a pilot and momentum theory set, not by the report's own verdicts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/VantorCommand.h"

namespace {

struct Bound {
    const char* quantity;  // the report row, by the start of its quantity
    double minimum, maximum;
};

struct FlightCase {
    const char* name;
    std::vector<Bound> bounds;
};

// Bounds from the handling goals: hands-off pulses do not diverge, a held stick settles, the power bucket
// lies below the hover power, pedals give a proportional yaw rate, collective climbs and descends without
// reversing the thrust, an autorotation keeps the rotor turning, the same inputs fly the same at any frame
// rate, and a transit lands on its spot.
const FlightCase kCases[] = {
    {"hover",
     {{"skid height at 60 s", 10, 60}, {"largest drift over 30 s", 0, 2}, {"main-rotor power", 249 / 0.8, 249 / 0.55}}},
    {"frame-rates", {{"largest distance between the ends", 0, 1.5}, {"largest bank", 0, 3}}},
    {"pitch-pulse",
     {{"largest bank", 0, 15}, {"largest pitch", 0, 30}, {"speed, last 10 s", 0, 70}, {"lowest skid height", 0.5, 1e9}}},
    {"roll-pulse", {{"largest bank", 0, 45}, {"bank in the last 10 s", 0, 10}, {"lowest skid height", 0.5, 1e9}}},
    {"held-stick", {{"speed at 0.30 over speed at 0.15", 1.2, 1e9}}},
    {"power-bucket", {{"main-rotor power over hover power", 0.4, 0.9}, {"speed", 27, 33}}},
    {"maximum-speed", {{"highest speed", 25, 90}}},
    {"pedals",
     {{"yaw rate at 3/4 pedal", 20, 90},
      {"rate at 1/3 pedal over rate at full", 0.25, 1},
      {"largest bank", 0, 15}}},
    {"collective",
     {{"climb rate", 4, 15},
      {"fastest descent", 0, 20},
      {"seconds to level flight", 0, 10},
      {"lowest skid height", 0.5, 1e9}}},
    {"autorotation", {{"lowest rotor speed", 0.7, 1.05}, {"fastest descent", 0, 25}}},
    {"transit", {{"distance from the spot", 0, 10}, {"skid height at the end", -0.2, 0.2}}},
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.name; }

class HandlingFlight : public ::testing::TestWithParam<FlightCase> {};

TEST_P(HandlingFlight, StaysWithinWhatAPilotExpects) {
    const FlightCase& c = GetParam();
    vantortest::CommandRun r = vantortest::Vantor(std::string("report flight --json --case ") + c.name);
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json rows = nlohmann::json::parse(vantortest::LastLine(r.out));
    for (const Bound& b : c.bounds) {
        bool found = false;
        for (const auto& row : rows) {
            const std::string quantity = row["quantity"];
            if (quantity.rfind(b.quantity, 0) != 0) continue;
            found = true;
            const double measured = row["measured"];
            EXPECT_GE(measured, b.minimum) << c.name << ": " << quantity;
            EXPECT_LE(measured, b.maximum) << c.name << ": " << quantity;
        }
        EXPECT_TRUE(found) << c.name << " reports no '" << b.quantity << "'\n" << r.out;
    }
    // The measured speed of each held stick is steady, and the flight agrees with its own reference.
    for (const auto& row : rows) EXPECT_TRUE(row["pass"].get<bool>()) << c.name << ": " << row.dump();
}

INSTANTIATE_TEST_SUITE_P(FromTheHover, HandlingFlight, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FlightCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

TEST(FlightReport, PrintsATableOfCaseReferenceAndMeasurementAndRefusesUnknownCases) {
    vantortest::CommandRun r = vantortest::Vantor("report flight --case hover");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("| Flight | Quantity | Reference | Measured |"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("| hover | largest drift over 30 s (m) | <= 2 |"), std::string::npos) << r.out;
    vantortest::CommandRun bad = vantortest::Vantor("report flight --case loop-the-loop");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("loop-the-loop"), std::string::npos) << bad.out;
}

}  // namespace

// `vantor sim --frame-rate HZ`: frames of 1/HZ s of game time with the fixed steps catching up, so the same
// seconds of flight take the same fixed steps at any frame rate.
TEST(SimFrameRate, FramesOfGameTimeWithTheFixedStepsCatchingUp) {
    for (const char* rate : {"30", "144"}) {
        SCOPED_TRACE(rate);
        vantortest::CommandRun r =
            vantortest::Vantor(std::string("sim assets/scenes/demo.yaml --seconds 2 --frame-rate ") + rate);
        ASSERT_EQ(r.status, 0) << r.out;
        nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(r.out));
        EXPECT_NEAR(summary["sim_seconds"].get<double>(), 2.0, 0.021);
        EXPECT_EQ(summary["steps"].get<int>(), 2 * std::stoi(rate));
    }
    EXPECT_NE(vantortest::Vantor("sim assets/scenes/demo.yaml --frame-rate 0").status, 0);
}
