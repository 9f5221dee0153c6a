// The `vantor` verbs as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/VantorCommand.h"

using vantortest::CommandRun;
using vantortest::LastLine;
using vantortest::Vantor;

namespace {

// Runs the vantor program with whole command lines and judges it by its exit status and the text
// it printed. Input files come from the source tree, through Src, or are written into gtest's
// temporary directory just before the command that reads them. Refused input must give status 1
// together with a message naming the cause, so the failure tests check both. The tests share no
// state, and the files they write have different names, so they can run in any order.
std::string Src(const std::string& rel) { return std::string(VANTOR_SOURCE_DIR) + "/" + rel; }

}  // namespace

TEST(CheckCommand, MisspeltFieldPrintsFileLineColumnAndSuggestionAndFails) {
    CommandRun r = Vantor("check " + Src("tests/scenes/host/misspelt-cli.yaml"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("misspelt-cli.yaml:3:5: unknown object key 'positon' (did you mean 'position'?)"),
              std::string::npos)
        << r.out;
    // The second finding of the same run: checking must go on past the first mistake.
    EXPECT_NE(r.out.find("misspelt-cli.yaml:6:9: unknown field 'masss' on Rigidbody (did you mean 'mass'?)"),
              std::string::npos)
        << r.out;
}

TEST(CheckCommand, CleanSceneAndMissingFile) {
    std::string clean = ::testing::TempDir() + "clean-scene.yaml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it. A named stream would still be open, perhaps with its text
    // unwritten.
    std::ofstream(clean) << "objects:\n  - name: Lonely\n    position: [0, 1, 0]\n";
    CommandRun ok = Vantor("check " + clean);
    EXPECT_EQ(ok.status, 0) << ok.out;
    CommandRun missing = Vantor("check /nonexistent/scene.yaml");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("file not found"), std::string::npos);
}

TEST(SimCommand, WritesOneRowPerStepAndASummaryLine) {
    std::string scene = ::testing::TempDir() + "sim-scene.yaml";
    std::ofstream(scene) << "objects:\n  - name: Marker\n    position: [1, 2, 3]\n    rotation: [0, 90, 0]\n";
    std::string csv = ::testing::TempDir() + "sim.csv";
    CommandRun r = Vantor("sim " + scene + " --seconds 1 --trace Marker --csv " + csv);
    // Stops here on failure, since parsing a last line that is not JSON would throw and hide the
    // command's own output.
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json summary = nlohmann::json::parse(LastLine(r.out));
    // One second in fixed steps of 0.02 s: 1 / 0.02 = 50.
    EXPECT_EQ(summary["steps"], 50);
    EXPECT_NEAR(summary["sim_seconds"].get<double>(), 1.0, 1e-4);
    // Timings differ from run to run, so these keys are checked only for being there.
    for (const char* key : {"scene", "wall_seconds", "realtime_factor", "load_seconds", "errors", "objects"})
        EXPECT_TRUE(summary.contains(key)) << key;
    EXPECT_EQ(summary["errors"], 0);
    // Index 1 is y. The marker has no components to move it, so it ends where the scene put it, at
    // y = 2 and turned 90 degrees.
    EXPECT_NEAR(summary["objects"]["Marker"]["position"][1].get<double>(), 2.0, 1e-6);
    EXPECT_NEAR(summary["objects"]["Marker"]["euler"][1].get<double>(), 90.0, 1e-3);

    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    // rfind with position 0 can match only at the start, so this is a prefix test: further columns
    // may follow these seven.
    EXPECT_EQ(header.rfind("time,Marker.px,Marker.py,Marker.pz,Marker.rx,Marker.ry,Marker.rz", 0), 0u) << header;
    int rows = 0;
    // The header has already been read, so this counts data rows only, one for each of the 50
    // steps.
    for (std::string line; std::getline(in, line);) ++rows;
    EXPECT_EQ(rows, 50);
}

TEST(SimCommand, UnloadableSceneExitsOne) {
    CommandRun r = Vantor("sim " + Src("tests/scenes/host/misspelt-cli.yaml") + " --seconds 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("unknown object key 'positon'"), std::string::npos) << r.out;
}

TEST(Commands, UsageErrorsNameWhatIsWrongAndExitOne) {
    std::string scene = ::testing::TempDir() + "usage-scene.yaml";
    std::ofstream(scene) << "objects:\n  - name: Marker\n";
    struct Case {
        std::string args, expected;
    };
    // Each expected text is a fragment of the message. The bad durations cover both ends of the
    // range: 0 is excluded, 1e20 is finite but too large, and nan needs its own case because every
    // ordered comparison with it is false.
    const Case cases[] = {
        {"simm " + scene, "unknown command 'simm' (expected play, sim, check"},
        {"sim " + scene + " --bogus 3", "--bogus"},
        // An unknown option is named even when it leaves a required argument missing.
        {"sim --bogus", "The following argument was not expected: --bogus"},
        {"check --frobnicate", "The following argument was not expected: --frobnicate"},
        {"sim", "scene is required"},
        {"sim " + scene + " --seconds nan", "--seconds: must be a number of seconds above 0 and at most 1000000, not 'nan'"},
        {"sim " + scene + " --seconds inf", "not 'inf'"},
        {"sim " + scene + " --seconds 1e20", "not '1e20'"},
        {"sim " + scene + " --seconds -5", "not '-5'"},
        {"sim " + scene + " --seconds 0", "not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CommandRun r = Vantor(c.args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        EXPECT_LT(r.out.size(), 400u) << "a usage error is one short message";
    }
}

TEST(SimCommand, ACsvThatCannotBeWrittenWhollyFailsTheRun) {
    std::string scene = ::testing::TempDir() + "full-disk-scene.yaml";
    std::ofstream(scene) << "objects:\n  - name: Marker\n";
    // On Linux /dev/full opens normally but fails writes with "no space left", so the error shows
    // only if the command checks the stream after writing, not just after opening.
    CommandRun r = Vantor("sim " + scene + " --seconds 1 --trace Marker --csv /dev/full");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Cannot write /dev/full"), std::string::npos) << r.out;
}

TEST(CheckCommand, NonFinitePhysicsIsRefusedBeforeAnythingRuns) {
    std::string dir = ::testing::TempDir() + "check-physics";
    // An ofstream does not create missing folders, and this call accepts one left by an earlier
    // run.
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Lines and columns count from 1 and point at the value, not its key: in the first text
    // `settings: {gravity: [0, ` fills 24 columns, so .nan starts at 25.
    const Case cases[] = {
        {"nan-gravity.yaml", "settings: {gravity: [0, .nan, 0]}\nobjects: []\n",
         "nan-gravity.yaml:1:25: expected a number (finite), found '.nan'"},
        {"inf-rpm.yaml",
         "objects:\n  - name: R\n    components:\n      - {type: VantorRotor, funcionalRPM: .inf}\n",
         "inf-rpm.yaml:4:43: expected a number (finite), found '.inf'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/" + c.name;
        std::ofstream(path) << c.text;
        CommandRun check = Vantor("check " + path);
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_NE(check.out.find(c.expected), std::string::npos) << check.out;
        CommandRun sim = Vantor("sim " + path + " --seconds 1");
        EXPECT_EQ(sim.status, 1) << sim.out;
        // The quoted key belongs to the summary line, so its absence shows that no run was summed
        // up.
        EXPECT_EQ(sim.out.find("\"steps\""), std::string::npos) << "nothing of the file may run: " << sim.out;
    }
}

TEST(CheckCommand, PathsThatCannotBeSceneFilesFailWithAMessage) {
    // 305 bytes with the extension, above the 255 that common Linux file systems allow for one
    // name, so the lookup itself fails.
    std::string longName = ::testing::TempDir() + std::string(300, 'a') + ".yaml";
    // A folder with a scene's extension: the name alone cannot give it away.
    std::string folder = ::testing::TempDir() + "a-folder.yaml";
    std::filesystem::create_directories(folder);
    struct Case {
        std::string args, expected;
    };
    const Case cases[] = {
        {"check " + longName, "file not found (File name too long)"},
        {"sim " + longName + " --seconds 1", "not found"},
        {"check " + folder, "a-folder.yaml:0:0: is a directory, not a file"},
        {"sim " + folder + " --seconds 1", "a-folder.yaml:0:0: is a directory, not a file"},
    };
    for (const Case& c : cases) {
        // Cut short to keep the 300-letter name from flooding the failure output.
        SCOPED_TRACE(c.args.substr(0, 80));
        CommandRun r = Vantor(c.args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    }
}

TEST(CheckCommand, InputBindingsAreCheckedByName) {
    CommandRun shipped = Vantor("check " + Src("assets/input.yaml"));
    EXPECT_EQ(shipped.status, 0) << shipped.out;
    // The names a user would guess from a keyboard's legend, not the ones SDL reports.
    std::string bad = ::testing::TempDir() + "bad-input.yaml";
    // Three wrong names in one file, all to be reported by one run. Columns point into the lists:
    // `  Fire: {keys: [` takes 16 columns, so spacebar is at 17.
    std::ofstream(bad) << "axes:\n"
                          "  Throttle: {positive: [page up], negative: [PageDown], lever: true}\n"
                          "buttons:\n"
                          "  Fire: {keys: [spacebar], gamepad: [trigger]}\n";
    CommandRun r = Vantor("check " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("bad-input.yaml:2:25: unknown key 'page up'; did you mean 'PageUp'?"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bad-input.yaml:4:17: unknown key 'spacebar'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bad-input.yaml:4:38: unknown gamepad button 'trigger'"), std::string::npos) << r.out;
}

TEST(PlayCommand, WithoutADisplaySaysSoAndFails) {
    // Goes through the shell because env has to wrap the program. SDL_VIDEODRIVER is cleared too,
    // or a driver chosen in the caller's environment could change the outcome.
    CommandRun r = vantortest::Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" + std::string(VANTOR_BINARY) +
                                     "' play --scene demo --frames 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("vantor play needs a display: DISPLAY and WAYLAND_DISPLAY are not set"), std::string::npos)
        << r.out;
}
