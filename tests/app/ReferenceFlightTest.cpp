// The cold-start flight of the demo scene against its committed reference (scripts/make-reference-trace):
// every traced column of every step to the last printed digit, and the summary line without its wall-clock
// timings. A change to how fast the flight is computed must not change what it computes.
#include <gtest/gtest.h>

#include <fstream>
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

nlohmann::json WithoutTimings(nlohmann::json summary) {
    for (const char* key : {"wall_seconds", "realtime_factor", "load_seconds"}) summary.erase(key);
    return summary;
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

TEST(ReferenceFlight, ColdStartTraceAndSummaryMatchTheReference) {
    const std::string csv = ::testing::TempDir() + "reference-flight-" + std::to_string(getpid()) + ".csv";
    const vantortest::CommandRun run =
        vantortest::Vantor("sim " + Src("assets/scenes/demo.yaml") + " --input " +
                           Src("assets/timelines/cold-start-hover.yaml") + " --trace Helicopter --csv " + csv);
    ASSERT_EQ(run.status, 0) << run.out;

    const std::vector<std::string> expected = Lines(Src("tests/reference/cold-start-trace.csv"));
    ASSERT_GT(expected.size(), 10000u) << "reference trace missing or short";
    EXPECT_EQ(FirstDifference(expected, Lines(csv)), "");

    std::ifstream referenceSummary(Src("tests/reference/cold-start-summary.json"));
    const nlohmann::json reference = nlohmann::json::parse(referenceSummary, nullptr, false);
    const nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(run.out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << run.out;
    EXPECT_EQ(WithoutTimings(summary), reference) << WithoutTimings(summary).dump(1);
    std::remove(csv.c_str());
}

}  // namespace
