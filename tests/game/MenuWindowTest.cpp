// The menus in a real window under a virtual X server, driven by mouse and key events pushed through
// SDL (`vantor play --events`), with the preferences file of a test install.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/prefs/Prefs.h"
#include "host/render/ImageFile.h"
#include "tests/support/WindowRun.h"

using namespace engine;
using vantortest::Mean;
using vantortest::OnPath;
using vantortest::Rgb;

namespace {

class MenuWindow : public ::testing::Test {
protected:
    std::string dir;
    std::string prefs;

    void SetUp() override {
        if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
        if (!std::filesystem::exists(VANTOR_BINARY)) GTEST_SKIP() << "no vantor binary at " << VANTOR_BINARY;
        dir = ::testing::TempDir() + "vantor-menu-window-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = dir + "/prefs.json";
    }
    void TearDown() override {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    // Runs the game (no --scene: the main menu) for at most `frames` frames with these events; returns
    // its exit status. `shot` names a screenshot of the last frame, if wanted.
    int Play(const std::string& events, int frames, const std::string& shot = "", const std::string& extra = "") {
        std::string eventsFile = dir + "/events.yaml";
        std::ofstream(eventsFile) << "events:\n" << events;
        std::string command = vantortest::UnderXvfb("env VANTOR_PREFS='" + prefs + "' '" +
                                                    std::string(VANTOR_BINARY) + "'") +
                              " play --events '" + eventsFile + "' --frames " +
                              std::to_string(frames) + " --width 1280 --height 720" +
                              (shot.empty() ? "" : " --screenshot '" + shot + "'") + " " + extra + " > '" + dir +
                              "/out.txt' 2>&1";
        return std::system(command.c_str());
    }
    std::string Output() const {
        std::ifstream in(dir + "/out.txt");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The preferences file as the next start of the game reads it.
    int StoredInt(const std::string& key) {
        setenv("VANTOR_PREFS", prefs.c_str(), 1);
        Prefs::Reload();
        int v = Prefs::GetInt(key);
        Prefs::Reload();
        return v;
    }
};

// Window pixels (from the top left) of the main menu's widgets at 1280 x 720.
constexpr const char* kSettingsButton = "[640, 402]";
constexpr const char* kLightShafts = "[460, 334]";
constexpr const char* kQualityList = "[830, 270]";
constexpr const char* kQualityLow = "[830, 312]";
constexpr const char* kQuitYes = "[540, 410]";
constexpr int kLightShaftsBoxX = 332, kLightShaftsBoxY = 334;

}  // namespace

TEST_F(MenuWindow, ASettingChangedWithTheMouseIsStillSetAfterARestart) {
    std::string change = std::string("  - {t: 0.3, click: ") + kSettingsButton + "}\n" +
                         "  - {t: 0.6, click: " + kLightShafts + "}\n" +
                         "  - {t: 0.9, click: " + kQualityList + "}\n" +
                         "  - {t: 1.2, click: " + kQualityLow + "}\n" +
                         "  - {t: 1.5, key: escape}\n" +
                         "  - {t: 1.8, click: " + kQuitYes + "}\n";
    // The quit button ends the program long before the frame limit, with success.
    ASSERT_EQ(Play(change, 600), 0) << Output();
    EXPECT_EQ(StoredInt("FirstRun"), 3);
    EXPECT_EQ(StoredInt("Shaft"), 3);
    EXPECT_EQ(StoredInt("Quality"), 0);

    std::string shot = dir + "/settings.png";
    ASSERT_EQ(Play(std::string("  - {t: 0.3, click: ") + kSettingsButton + "}\n", 40, shot), 0) << Output();
    Image img;
    std::string error;
    ASSERT_TRUE(ImageFile::Read(shot, img, error)) << error;
    // The light-shaft box is filled (on); the colour-grading box below it is empty (off).
    Rgb on = Mean(img, kLightShaftsBoxX, kLightShaftsBoxY, 4);
    Rgb off = Mean(img, kLightShaftsBoxX, kLightShaftsBoxY + 64, 4);
    EXPECT_GT(on.b, on.r + 40) << on.r << "," << on.g << "," << on.b;
    EXPECT_GT(on.b, off.b + 40) << off.r << "," << off.g << "," << off.b;
    EXPECT_EQ(StoredInt("Shaft"), 3);
    EXPECT_EQ(StoredInt("Quality"), 0);
}

TEST(MenuWindowEvents, AnEventFileWithAProblemRunsNothingAndNamesTheLine) {
    if (!std::filesystem::exists(VANTOR_BINARY)) GTEST_SKIP() << "no vantor binary at " << VANTOR_BINARY;
    std::string file = ::testing::TempDir() + "vantor-bad-events-" + std::to_string(::getpid()) + ".yaml";
    std::ofstream(file) << "events:\n  - {t: 0.5, click: [10]}\n  - {t: 1, key: no-such-key}\n  - {t: 2, jump: 3}\n  - {t: 3, load: 0, key: A}\n  - {t: 4, undrawn: -1}\n  - {t: 5, screenshot: ''}\n";
    std::string out = file + ".out";
    std::string command = "env -u DISPLAY '" + std::string(VANTOR_BINARY) + "' play --events '" + file + "' --frames 1 > '" +
                          out + "' 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream in(out);
    std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find(file + ":2:"), std::string::npos) << text;
    EXPECT_NE(text.find("click needs [x, y]"), std::string::npos) << text;
    EXPECT_NE(text.find(file + ":3:"), std::string::npos) << text;
    EXPECT_NE(text.find("unknown key name 'no-such-key'"), std::string::npos) << text;
    EXPECT_NE(text.find("unknown event key 'jump'"), std::string::npos) << text;
    EXPECT_NE(text.find(file + ":5:"), std::string::npos) << text;
    EXPECT_NE(text.find("'load' is 0; expected 1 to"), std::string::npos) << text;
    EXPECT_NE(text.find(file + ":6:"), std::string::npos) << text;
    EXPECT_NE(text.find("'undrawn' is -1; expected 0 to"), std::string::npos) << text;
    EXPECT_NE(text.find(file + ":7:"), std::string::npos) << text;
    EXPECT_NE(text.find("screenshot needs a file name"), std::string::npos) << text;
    std::filesystem::remove(file);
    std::filesystem::remove(out);
}
