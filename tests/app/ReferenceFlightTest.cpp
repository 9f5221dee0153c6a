// The cold-start flight of the demo scene against two committed records of it.
// - tests/reference/: the flight as the model first computed it. A run must stay within the numerical noise
//   of that flight, column by column (tests/reference/cold-start-tolerance.csv says how that noise was
//   measured), and its summary line within the same noise.
// - tests/reference/latest/ (scripts/make-reference-trace): the flight as the code computes it today, which a
//   run must match to the last printed digit. A change to how fast the flight is computed must not change
//   what it computes; one that is meant to stays inside the noise and rewrites the latest record.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/VantorCommand.h"

namespace {

std::string Src(const std::string& rel) { return std::string(VANTOR_SOURCE_DIR) + "/" + rel; }

std::vector<std::string> Lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    for (std::string f; std::getline(s, f, ',');) fields.push_back(f);
    return fields;
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

nlohmann::json WithoutTimings(nlohmann::json summary) {
    for (const char* key : {"wall_seconds", "realtime_factor", "load_seconds"}) summary.erase(key);
    return summary;
}

// The flight flown once per test program: its trace lines and its summary line.
struct Flight {
    std::vector<std::string> trace;
    nlohmann::json summary;
    std::string failure;  // why the run gave neither, or ""
};

const Flight& ColdStartFlight() {
    static const Flight flight = [] {
        Flight f;
        const std::string csv = ::testing::TempDir() + "reference-flight-" + std::to_string(getpid()) + ".csv";
        const vantortest::CommandRun run =
            vantortest::Vantor("sim " + Src("assets/scenes/demo.yaml") + " --input " +
                               Src("assets/timelines/cold-start-hover.yaml") + " --trace Helicopter --csv " + csv);
        if (run.status != 0) f.failure = run.out;
        f.trace = Lines(csv);
        f.summary = nlohmann::json::parse(vantortest::LastLine(run.out), nullptr, false);
        if (f.failure.empty() && !f.summary.is_object()) f.failure = "no summary line:\n" + run.out;
        std::remove(csv.c_str());
        return f;
    }();
    return flight;
}

// The first difference as "line N (time T), column NAME: expected E, got G", or "" when the traces agree.
std::string FirstDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    const std::vector<std::string> header = expected.empty() ? std::vector<std::string>{} : Fields(expected[0]);
    for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
        if (expected[i] == actual[i]) continue;
        const std::vector<std::string> e = Fields(expected[i]), a = Fields(actual[i]);
        for (size_t c = 0; c < e.size() || c < a.size(); ++c) {
            const std::string ev = c < e.size() ? e[c] : "(none)", av = c < a.size() ? a[c] : "(none)";
            if (ev == av) continue;
            return "line " + std::to_string(i + 1) + " (time " + (a.empty() ? "?" : a[0]) + "), column " +
                   (c < header.size() ? header[c] : std::to_string(c)) + ": expected " + ev + ", got " + av;
        }
    }
    if (expected.size() != actual.size())
        return "expected " + std::to_string(expected.size()) + " lines, got " + std::to_string(actual.size());
    return "";
}

// The tolerance file: `name,tolerance` lines after `#` comments and a header. A name is a trace column or a
// JSON pointer into the summary line. A name that is absent has tolerance 0.
std::map<std::string, double> Tolerances(const std::string& path) {
    std::map<std::string, double> tolerances;
    bool header = true;
    for (const std::string& line : Lines(path)) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 2) tolerances[f[0]] = std::stod(f[1]);
        else ADD_FAILURE() << path << ": bad line \"" << line << "\"";
    }
    return tolerances;
}

// Euler angles are printed in [0, 360): 359.99 and 0.01 are 0.02 apart.
bool IsAngle(const std::string& name) {
    for (const char* end : {".rx", ".ry", ".rz", "/euler/0", "/euler/1", "/euler/2"}) {
        const std::string e = end;
        if (name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

double Difference(const std::string& name, double expected, double actual) {
    const double d = std::fabs(expected - actual);
    return IsAngle(name) ? std::fmin(d, 360.0 - d) : d;
}

// Printed decimals read back in binary: a difference of exactly the tolerance may come out a hair above it.
bool Exceeds(double difference, double tolerance, double expected) {
    return difference > tolerance + 1e-9 * std::fmax(1.0, std::fabs(expected));
}

struct Excess {
    std::string name, where;
    double difference = 0, tolerance = 0;
};

// The differences over the tolerance, the worst of each column first.
std::vector<Excess> TraceExcesses(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
                                  const std::map<std::string, double>& tolerances) {
    std::vector<Excess> excesses;
    const std::vector<std::string> header = Fields(expected[0]);
    std::vector<Excess> worst(header.size());
    for (size_t i = 1; i < expected.size() && i < actual.size(); ++i) {
        const std::vector<std::string> e = Fields(expected[i]), a = Fields(actual[i]);
        if (e.size() != header.size() || a.size() != header.size()) {
            excesses.push_back({"line " + std::to_string(i + 1), "its field count", 0, 0});
            continue;
        }
        for (size_t c = 0; c < header.size(); ++c) {
            const auto t = tolerances.find(header[c]);
            const double tolerance = t == tolerances.end() ? 0.0 : t->second;
            const double d = Difference(header[c], std::stod(e[c]), std::stod(a[c]));
            if (Exceeds(d, tolerance, std::stod(e[c])) && d > worst[c].difference)
                worst[c] = {header[c], "time " + e[0] + ": expected " + e[c] + ", got " + a[c], d, tolerance};
        }
    }
    for (const Excess& w : worst)
        if (!w.name.empty()) excesses.push_back(w);
    return excesses;
}

void SummaryExcesses(const nlohmann::json& expected, const nlohmann::json& actual, const std::string& pointer,
                     const std::map<std::string, double>& tolerances, std::vector<Excess>& excesses) {
    if (expected.is_object() || expected.is_array()) {
        if (expected.type() != actual.type() || expected.size() != actual.size()) {
            excesses.push_back({pointer, "expected " + expected.dump() + ", got " + actual.dump(), 0, 0});
            return;
        }
        if (expected.is_object()) {
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                if (!actual.contains(it.key())) {
                    excesses.push_back({pointer + "/" + it.key(), "missing", 0, 0});
                    continue;
                }
                SummaryExcesses(it.value(), actual.at(it.key()), pointer + "/" + it.key(), tolerances, excesses);
            }
        } else {
            for (size_t i = 0; i < expected.size(); ++i)
                SummaryExcesses(expected[i], actual[i], pointer + "/" + std::to_string(i), tolerances, excesses);
        }
        return;
    }
    if (expected.is_number_float() && actual.is_number()) {
        const auto t = tolerances.find(pointer);
        const double tolerance = t == tolerances.end() ? 0.0 : t->second;
        const double d = Difference(pointer, expected.get<double>(), actual.get<double>());
        if (Exceeds(d, tolerance, expected.get<double>()))
            excesses.push_back({pointer, "expected " + expected.dump() + ", got " + actual.dump(), d, tolerance});
        return;
    }
    if (expected != actual)
        excesses.push_back({pointer, "expected " + expected.dump() + ", got " + actual.dump(), 0, 0});
}

std::string Describe(const std::vector<Excess>& excesses) {
    std::string text;
    for (const Excess& e : excesses)
        text += e.name + " at " + e.where + " (difference " + std::to_string(e.difference) + ", tolerance " +
                std::to_string(e.tolerance) + ")\n";
    return text;
}

TEST(ReferenceFlight, ColdStartFlightStaysWithinTheNoiseOfTheFirstRecord) {
    const Flight& flight = ColdStartFlight();
    ASSERT_EQ(flight.failure, "");
    const std::vector<std::string> expected = Lines(Src("tests/reference/cold-start-trace.csv"));
    ASSERT_GT(expected.size(), 10000u) << "reference trace missing or short";
    ASSERT_EQ(flight.trace.size(), expected.size());
    ASSERT_EQ(flight.trace[0], expected[0]) << "the trace's columns changed";
    const std::map<std::string, double> tolerances = Tolerances(Src("tests/reference/cold-start-tolerance.csv"));

    std::vector<Excess> excesses = TraceExcesses(expected, flight.trace, tolerances);
    SummaryExcesses(WithoutTimings(ReadJson(Src("tests/reference/cold-start-summary.json"))),
                    WithoutTimings(flight.summary), "", tolerances, excesses);
    EXPECT_TRUE(excesses.empty()) << Describe(excesses);
}

TEST(ReferenceFlight, ColdStartFlightMatchesTheLatestRecordDigitForDigit) {
    const Flight& flight = ColdStartFlight();
    ASSERT_EQ(flight.failure, "");
    const std::vector<std::string> expected = Lines(Src("tests/reference/latest/cold-start-trace.csv"));
    ASSERT_GT(expected.size(), 10000u) << "latest trace missing or short";
    EXPECT_EQ(FirstDifference(expected, flight.trace), "");
    EXPECT_EQ(WithoutTimings(flight.summary), ReadJson(Src("tests/reference/latest/cold-start-summary.json")))
        << WithoutTimings(flight.summary).dump(1);
}

// The comparison itself: noise inside the tolerance passes, a real change fails and is named, an angle that
// wraps through 360 is a small difference, and a summary string must match exactly.
TEST(ReferenceFlight, ToleranceComparisonTellsNoiseFromChange) {
    const std::vector<std::string> expected = {"time,A.px,A.ry,A.mode", "0.02,1.5,359.99,2", "0.04,1.6,0.02,2"};
    const std::map<std::string, double> tolerances = {{"A.px", 0.1}, {"A.ry", 0.05}, {"/p", 0.5}};
    EXPECT_TRUE(TraceExcesses(expected, {"", "0.02,1.55,0.01,2", "0.04,1.52,359.99,2"}, tolerances).empty());

    const std::vector<Excess> moved = TraceExcesses(expected, {"", "0.02,1.5,359.99,2", "0.04,1.8,0.02,3"}, tolerances);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].name, "A.px");
    EXPECT_NEAR(moved[0].difference, 0.2, 1e-9);
    EXPECT_EQ(moved[1].name, "A.mode");

    std::vector<Excess> summary;
    SummaryExcesses(nlohmann::json{{"p", 1.0}, {"s", "Off"}, {"n", 3}},
                    nlohmann::json{{"p", 1.4}, {"s", "Off"}, {"n", 3}}, "", tolerances, summary);
    EXPECT_TRUE(summary.empty()) << Describe(summary);
    SummaryExcesses(nlohmann::json{{"p", 1.0}, {"s", "Off"}, {"n", 3}},
                    nlohmann::json{{"p", 1.6}, {"s", "On"}, {"n", 4}}, "", tolerances, summary);
    EXPECT_EQ(summary.size(), 3u) << Describe(summary);
}

}  // namespace
