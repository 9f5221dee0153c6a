// From the main menu to the next level in a real window under a virtual X server, with mouse events
// pushed through SDL: a setting, Play, the first level's button, the advert's close button, a scripted
// flight that lands on the pad, the finish panel's stars and "Next level"; then a restart of the program
// that still has the setting and shows the finished level in its statistics.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/prefs/Prefs.h"
#include "host/render/ImageFile.h"
#include "host/runtime/Runtime.h"
#include "host/ui/Text.h"
#include "tests/game/MenuFixture.h"
#include "tests/support/VantorCommand.h"
#include "tests/support/WindowRun.h"

using namespace engine;
using vantortest::Mean;
using vantortest::OnPath;
using vantortest::Rgb;

namespace {

std::string AssetFile(const std::string& path) { return std::string(VANTOR_SOURCE_DIR) + "/assets/" + path; }

bool Gold(Rgb c) { return c.r > 180 && c.g > 130 && c.b < 120; }

}  // namespace

class LevelFlowWindow : public vantortest::MenuFixture {
protected:
    // Runs the game (the main menu) in a 1280 x 720 window for `frames` frames with these events.
    int Play(const std::string& events, int frames, const std::string& shot = "") {
        std::string eventsFile = dir + "/events.yaml";
        std::ofstream(eventsFile) << "events:\n" << events;
        std::string command = vantortest::UnderXvfb("env VANTOR_PREFS='" + dir + "/prefs.json' '" +
                                                    std::string(VANTOR_BINARY) + "'") +
                              " play --events '" + eventsFile + "' --frames " +
                              std::to_string(frames) + " --width 1280 --height 720" +
                              (shot.empty() ? "" : " --screenshot '" + shot + "'") + " > '" + dir + "/out.txt' 2>&1";
        return std::system(command.c_str());
    }
    std::string Output() const {
        std::ifstream in(dir + "/out.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    Image Read(const std::string& file) {
        Image img;
        std::string error;
        EXPECT_TRUE(ImageFile::Read(file, img, error)) << error;
        return img;
    }
};

// The level's pilot finishes after about 124 s of game time (the advert holds the clock until it is
// closed); those frames are simulated undrawn, everything a player sees and clicks is drawn.
TEST_F(LevelFlowWindow, MenuToLandingToTheNextLevelWithTheMouse) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    if (!std::filesystem::exists(VANTOR_BINARY)) GTEST_SKIP() << "no vantor binary at " << VANTOR_BINARY;
    ASSERT_TRUE(std::filesystem::exists(AssetFile("scenes/city.yaml")));
    ASSERT_TRUE(std::filesystem::exists(AssetFile("timelines/levels/level-0.yaml")));
    const std::string finish = dir + "/finish.png";
    // Window pixels at 1280 x 720: Settings, Light shafts, Back; Play, the first level's button, the
    // advert's close button; the finish panel's "Next level".
    const std::string flight = "  - {t: 0.1, click: [640, 402]}\n"
                               "  - {t: 0.2, click: [460, 334]}\n"
                               "  - {t: 0.3, click: [640, 575]}\n"
                               "  - {t: 0.4, click: [640, 270]}\n"
                               "  - {t: 0.5, click: [150, 280]}\n"
                               "  - {scene: city, t: 0, timeline: timelines/levels/level-0.yaml}\n"
                               "  - {scene: city, t: 0.1, click: [1090, 120]}\n"
                               "  - {scene: city, t: 0.2, undrawn: 124.1}\n"
                               "  - {scene: city, t: 124.4, screenshot: '" + finish + "'}\n"
                               "  - {scene: city, t: 124.5, click: [640, 500]}\n"
                               "  - {scene: city, load: 2, t: 0, undrawn: 10}\n";
    // The run ends a few frames into the next level.
    ASSERT_EQ(Play(flight, 7545), 0) << Output();
    const std::string out = Output();
    EXPECT_NE(out.find("levelsuan1"), std::string::npos) << out;  // "Next level" pressed on the finish panel
    // The run's last frame: the second level is the one in play, just started.
    nlohmann::json last = nlohmann::json::parse(vantortest::LastLine(out), nullptr, false);
    ASSERT_TRUE(last.is_object() && last.contains("level")) << out;
    EXPECT_EQ(last["scene"], "city");
    EXPECT_EQ(last["level"]["index"], 1);
    EXPECT_EQ(last["level"]["outcome"], "playing");

    // The finish panel over the landed aircraft, with the three stars of a clean first landing lit.
    Image panel = Read(finish);
    ASSERT_GT(panel.width, 0);
    for (int x : {556, 640, 724}) {
        Rgb star = Mean(panel, x, 300, 4);
        EXPECT_TRUE(Gold(star)) << x << ": " << star.r << "," << star.g << "," << star.b;
    }

    // The preferences file as the program left it: the level finished with stars, the second open and
    // chosen, and the setting changed in the menu.
    StartMenu();
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 1);
    EXPECT_EQ(Prefs::GetInt("Star0"), 3);
    EXPECT_EQ(Prefs::GetInt("TruckLevelID"), 1);
    EXPECT_GE(Prefs::GetInt("TruckLevelNum"), 1);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 0);
    EXPECT_EQ(Prefs::GetInt("Shaft"), 3);
    // The menu of the next start: the second level unlocked, the first with its stars and time, the
    // statistics counting the finished level.
    EXPECT_FALSE(Shown("Interface/Level Select/Level 2/Lock"));
    EXPECT_TRUE(Shown("Interface/Level Select/Level 1/Star 1"));
    EXPECT_NE(Get<Text>("Interface/Level Select/Level 1/Best")->text(), "00:00");
    EXPECT_EQ(Get<Text>("Interface/Statistics/Passed")->text(), "1");
    EXPECT_EQ(Get<Text>("Interface/Statistics/Unlocked")->text(), std::to_string(Prefs::GetInt("PassedLevels")));
    runtime.reset();

    // The program started again in the window: the settings panel still shows light shafts on.
    const std::string settings = dir + "/settings.png";
    ASSERT_EQ(Play("  - {t: 0.1, click: [640, 402]}\n", 20, settings), 0) << Output();
    Image again = Read(settings);
    ASSERT_GT(again.width, 0);
    Rgb on = Mean(again, 332, 334, 4), off = Mean(again, 332, 334 + 64, 4);
    EXPECT_GT(on.b, on.r + 40) << on.r << "," << on.g << "," << on.b;
    EXPECT_GT(on.b, off.b + 40) << off.r << "," << off.g << "," << off.b;
}
