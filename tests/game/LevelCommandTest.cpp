// Levels played headless by `vantor sim` as a user runs it: the level in the summary line and the CSV, the
// preferences file of a run, recorded attempts that replay exactly, and every level's scripted pilot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tests/game/LevelFixture.h"
#include "tests/support/VantorCommand.h"

using vantortest::CommandRun;
using vantortest::GameScene;
using vantortest::LastLine;
using vantortest::Vantor;

namespace {

// The process id in the name keeps test processes that run at the same time from writing over each
// other's files. Within one process the same name gives the same path, so the tests use distinct
// names.
std::string Temp(const std::string& name) { return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name; }

// Reads the whole file in one go. A file that cannot be opened gives an empty string, which the
// JSON parser then rejects with an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The summary without the three wall-clock figures, which no two runs share.
std::string Deterministic(nlohmann::json summary) {
    // The summary is taken by value, so the caller's object keeps these keys. Erasing an absent
    // key does nothing, and objects are dumped with their keys in sorted order, so equal summaries
    // give equal strings.
    for (const char* key : {"wall_seconds", "realtime_factor", "load_seconds"}) summary.erase(key);
    return summary.dump();
}

TEST(LevelCommand, SimReportsTheLevelAndWritesExactlyTheFinishsPreferences) {
    const std::string prefs = Temp("prefs.json"), csv = Temp("level.csv");
    // Process ids are reused, so a file left by an earlier run could still be here. Its values
    // would add to the counts checked below.
    std::filesystem::remove(prefs);
    // No input is given: the aircraft starts on its pad, and 5 s leave room for the 4 s landing
    // hold.
    CommandRun r = Vantor("sim " + GameScene("level.yaml") + " --level 0 --seconds 5 --prefs " + prefs + " --csv " + csv);
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    ASSERT_TRUE(s.contains("level")) << r.out;
    const nlohmann::json& level = s["level"];
    EXPECT_EQ(level["index"], 0);
    EXPECT_EQ(level["outcome"], "finished");
    EXPECT_EQ(level["stars"], 3);
    EXPECT_EQ(level["collisions"], 0);
    EXPECT_EQ(level["time_limit"], false);
    // This level has no time limit, so its clock still stands at 0:59 at the finish.
    EXPECT_EQ(level["remaining_seconds"], 59.0);
    for (const char* flag : {"t0", "t1", "t2", "t3", "tFront", "tBack"}) EXPECT_EQ(level["flags"][flag], true) << flag;

    // A fresh preferences file holds what the run chose and what the finish wrote, nothing else.
    nlohmann::json p = nlohmann::json::parse(ReadFile(prefs));
    // Comparing whole sets catches an extra key as well as a missing one. TruckMinutes0 is absent
    // because a finish with equal minutes stores only the seconds.
    std::set<std::string> keys;
    for (auto& [k, v] : p.items()) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"TruckLevelID", "Coins", "Star0", "TruckSeconds0", "LevelXP", "TotalPassed",
                                           "TruckLevelNum", "PassedLevels"}));
    // Each preference is an object whose key names its type, so these lookups check the stored
    // type along with the value.
    EXPECT_EQ(p["Coins"]["int"], 3);
    EXPECT_EQ(p["Star0"]["int"], 3);
    EXPECT_EQ(p["TruckSeconds0"]["float"], 59.0);
    EXPECT_EQ(p["LevelXP"]["int"], 3);
    EXPECT_EQ(p["TotalPassed"]["int"], 1);
    EXPECT_EQ(p["TruckLevelNum"]["int"], 1);
    EXPECT_EQ(p["PassedLevels"]["int"], 1);

    // The CSV carries the flags and the countdown from the first step.
    std::ifstream in(csv);
    std::string header, row;
    std::getline(in, header);
    // rfind with position 0 can match only at the start of the line, so other columns may follow
    // the countdown.
    EXPECT_EQ(header.rfind("time,level.t0,level.t1,level.t2,level.t3,level.tFront,level.tBack,level.countdown", 0), 0u)
        << header;
    std::set<std::string> digits;
    while (std::getline(in, row)) {
        std::stringstream fields(row);
        std::string f;
        // Reads fields 0 to 7 and keeps the last: time is field 0, the six flags are 1 to 6 and
        // the countdown is 7.
        for (int i = 0; i <= 7; ++i) std::getline(fields, f, ',');
        digits.insert(f);
    }
    // A set shows which digits occurred, not their order; an empty field or a 4 in one row would
    // fail it.
    EXPECT_EQ(digits, (std::set<std::string>{"0", "1", "2", "3"}));
}

TEST(LevelCommand, ALevelWithoutALayoutIsAnError) {
    CommandRun r = Vantor("sim " + GameScene("level.yaml") + " --level 5 --seconds 1");
    EXPECT_NE(r.out.find("Level 5 does not exist: this scene has 2 levels (0 to 1)"), std::string::npos) << r.out;
    // The run still prints a summary after the error, with the error counted and no level entry.
    nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["errors"], 1);
    EXPECT_FALSE(s.contains("level"));
}

TEST(LevelCommand, ARecordedAttemptReplaysToTheSameSummaryAndTheSameRecording) {
    // A pilot who lifts off level 1's start, drifts, presses a button and sets down again before the
    // time runs out.
    const std::string pilot = Temp("pilot.yaml"), first = Temp("first.yaml"), second = Temp("second.yaml");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(pilot) << "events:\n"
                            "  - {t: 0.0, axis: Collective, value: -1}\n"
                            "  - {t: 0.5, axis: Collective, value: 0.6, ramp: 1.5}\n"
                            "  - {t: 1.0, axis: Pitch, value: -0.2, ramp: 0.5}\n"
                            "  - {t: 2.5, axis: Pitch, value: 0.1}\n"
                            "  - {t: 2.7, button: LightSwitch, hold: 0.3}\n"
                            "  - {t: 3.0, axis: Collective, value: 0.2, ramp: 2}\n"
                            "  - {t: 5.0, axis: Roll, value: 0.05}\n";
    // Both runs share scene, level and length, so the input file is the only thing that could make
    // their results differ.
    const std::string args = "sim " + GameScene("level.yaml") + " --level 1 --seconds 8";
    CommandRun recorded = Vantor(args + " --input " + pilot + " --record " + first);
    ASSERT_EQ(recorded.status, 0) << recorded.out;
    // The replay records itself too, so its recording can be compared with the one it was fed.
    CommandRun replayed = Vantor(args + " --input " + first + " --record " + second);
    ASSERT_EQ(replayed.status, 0) << replayed.out;
    nlohmann::json a = nlohmann::json::parse(LastLine(recorded.out));
    nlohmann::json b = nlohmann::json::parse(LastLine(replayed.out));
    ASSERT_TRUE(a.contains("aircraft") && a.contains("level")) << recorded.out;
    // Without this check, two runs that both stayed on the ground would match and prove little.
    EXPECT_GT(a["aircraft"]["currentAltitude"].get<double>(), 1.0) << "the attempt really flew";
    EXPECT_EQ(Deterministic(a), Deterministic(b));
    EXPECT_EQ(ReadFile(first), ReadFile(second)) << "the replay read exactly the recorded input";
    // The search text ends at 0.29, so it accepts values such as 0.29 or 0.298 but not 0.3 or
    // more.
    EXPECT_NE(ReadFile(first).find("button: \"LightSwitch\", hold: 0.29"), std::string::npos)
        << "held 0.3 s, written never longer: " << ReadFile(first);
}

// Every layout of the city has a scripted pilot that finishes it; the first three with three stars.
constexpr int kCityLevels = 11;

// Only builds the path and does not check that the file exists; the last test relies on that to
// ask for a pilot past the end.
std::string PilotOf(int level) {
    return std::string(VANTOR_SOURCE_DIR) + "/assets/timelines/levels/level-" + std::to_string(level) + ".yaml";
}

class CityLevel : public ::testing::TestWithParam<int> {};

TEST_P(CityLevel, ItsScriptedPilotFinishesIt) {
    const int level = GetParam();
    CommandRun r = Vantor("sim " + std::string(VANTOR_SOURCE_DIR) + "/assets/scenes/city.yaml --level " +
                          std::to_string(level) + " --input " + PilotOf(level));
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json s = nlohmann::json::parse(LastLine(r.out));
    EXPECT_EQ(s["errors"], 0) << r.out;
    EXPECT_EQ(s["level"]["index"], level);
    EXPECT_EQ(s["level"]["outcome"], "finished") << LastLine(r.out);
    EXPECT_EQ(s["level"]["collisions"], 0) << LastLine(r.out);
    // Levels 0 to 2 need three stars; from level 3 on, one is enough.
    EXPECT_GE(s["level"]["stars"].get<int>(), level < 3 ? 3 : 1) << LastLine(r.out);
}

// The end of Range is exclusive, so this runs levels 0 to 10.
INSTANTIATE_TEST_SUITE_P(City, CityLevel, ::testing::Range(0, kCityLevels));

TEST(LevelCommand, EveryCityLayoutHasAScriptedPilot) {
    for (int level = 0; level < kCityLevels; ++level) EXPECT_TRUE(std::filesystem::exists(PilotOf(level))) << level;
    // Levels count from 0, so kCityLevels is the first index past the end. A pilot added without
    // raising the constant fails here, and a layout added without it fails the message check
    // below.
    EXPECT_FALSE(std::filesystem::exists(PilotOf(kCityLevels)));
    CommandRun past = Vantor("sim " + std::string(VANTOR_SOURCE_DIR) + "/assets/scenes/city.yaml --seconds 0.1 --level " +
                             std::to_string(kCityLevels));
    EXPECT_NE(past.out.find("Level " + std::to_string(kCityLevels) + " does not exist: this scene has " +
                            std::to_string(kCityLevels) + " levels"),
              std::string::npos)
        << past.out;
}

}  // namespace
