// From the main menu to the next level in a real window under a virtual X server, with mouse events
// pushed through SDL: Play, the first level's button, the advert's close button, a scripted flight that
// lands on the pad, "Next level" on the finish panel; then the statistics of the next start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/prefs/Prefs.h"
#include "host/runtime/Runtime.h"
#include "host/ui/Text.h"
#include "tests/game/MenuFixture.h"

using namespace engine;

namespace {
bool OnPath(const std::string& tool) { return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0; }
std::string AssetFile(const std::string& path) { return std::string(VANTOR_SOURCE_DIR) + "/assets/" + path; }
}  // namespace

class LevelFlowWindow : public vantortest::MenuFixture {};

// The flight takes about 90 s of game time drawn at 60 frames a second: minutes under the sanitizers
// with software OpenGL, far beyond the suite's budget. It runs when VANTOR_SLOW_WINDOW_TESTS=1 is set
// (best with a release build).
TEST_F(LevelFlowWindow, MenuToLandingToTheNextLevelWithTheMouse) {
    if (!std::getenv("VANTOR_SLOW_WINDOW_TESTS")) GTEST_SKIP() << "set VANTOR_SLOW_WINDOW_TESTS=1 to fly the level in a window";
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    if (!std::filesystem::exists(VANTOR_BINARY)) GTEST_SKIP() << "no vantor binary at " << VANTOR_BINARY;
    if (!std::filesystem::exists(AssetFile("scenes/city.yaml")) || !std::filesystem::exists(AssetFile("timelines/levels/level-0.yaml")))
        GTEST_SKIP() << "the level scene and its scripted pilots are not here";
    std::string prefs = dir + "/prefs.json";
    std::string events = dir + "/events.yaml";
    // Window pixels at 1280 x 720: Play, the first level's button, the advert's close button, and the
    // finish panel's "Next level". The pilot lands in about 84 s of game time; the click waits for 90.
    std::ofstream(events) << "events:\n"
                             "  - {t: 0.3, click: [640, 270]}\n"
                             "  - {t: 0.6, click: [150, 280]}\n"
                             "  - {scene: city, t: 0, timeline: timelines/levels/level-0.yaml}\n"
                             "  - {scene: city, t: 0.2, click: [1090, 120]}\n"
                             "  - {scene: city, t: 90, click: [640, 500]}\n";
    std::string command = "xvfb-run -a -s '-screen 0 1280x720x24' env VANTOR_PREFS='" + prefs +
                          "' LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 '" +
                          std::string(VANTOR_BINARY) + "' play --events '" + events +
                          "' --frames 5500 --width 1280 --height 720 > '" + dir + "/out.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir + "/out.txt");
    std::string out{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(out.find("levelsuan"), std::string::npos) << out;  // "next" pressed on the finish panel

    // The run's preferences, as the next start reads them: the level was finished with stars and "next"
    // moved on to the second level, which is open.
    StartMenu();
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 1);
    EXPECT_GE(Prefs::GetInt("Star0"), 1);
    EXPECT_EQ(Prefs::GetInt("TruckLevelID"), 1);
    EXPECT_GE(Prefs::GetInt("TruckLevelNum"), 1);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 0);
    EXPECT_FALSE(Shown("Interface/Level Select/Level 2/Lock"));
    EXPECT_TRUE(Shown("Interface/Level Select/Level 1/Star 1"));
    EXPECT_NE(Get<Text>("Interface/Level Select/Level 1/Best")->text, "00:00");
    EXPECT_EQ(Get<Text>("Interface/Statistics/Passed")->text, "1");
    EXPECT_EQ(Get<Text>("Interface/Statistics/Unlocked")->text, std::to_string(Prefs::GetInt("PassedLevels")));
}
