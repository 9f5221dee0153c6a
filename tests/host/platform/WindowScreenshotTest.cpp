// `vantor play` under a virtual X server with Mesa's software OpenGL: the demo scene draws its sky,
// its ground and its interface where they belong.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/render/ImageFile.h"
#include "tests/support/VantorCommand.h"
#include "tests/support/WindowRun.h"

using namespace engine;

using vantortest::Mean;
using vantortest::OnPath;
using vantortest::Rgb;
using vantortest::UnderXvfb;

TEST(WindowScreenshot, DemoSceneShowsSkyGroundAndInterface) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    std::string binary = VANTOR_BINARY;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no vantor binary at " << binary;
    std::string shot = (std::filesystem::temp_directory_path() / "vantor-window-demo.png").string();
    std::filesystem::remove(shot);
    std::string command =
        UnderXvfb("'" + binary + "' play --scene window-demo --frames 12 --screenshot '" + shot + "' --quality 2");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Image img;
    std::string error;
    ASSERT_TRUE(ImageFile::Read(shot, img, error)) << error;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // Not blank: a drawn scene has many colours.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) {
            Rgb c = vantortest::At(img, x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    EXPECT_GT(colours.size(), 200u);

    // Sky along the top middle: blue above red and green.
    Rgb sky = Mean(img, 900, 160, 6);
    EXPECT_GT(sky.b, sky.r + 30) << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.b, 150);
    // Grass on the right beyond the apron: green wins.
    Rgb grass = Mean(img, 1040, 215, 6);
    EXPECT_GT(grass.g, grass.r + 20) << grass.r << "," << grass.g << "," << grass.b;
    EXPECT_GT(grass.g, grass.b + 20);
    // The apron in the lower middle, left of the instruments: grey, darker than the sky.
    Rgb apron = Mean(img, 400, 690, 6);
    EXPECT_LT(std::abs(apron.r - apron.b), 30);
    EXPECT_LT(apron.r + apron.g + apron.b, sky.r + sky.g + sky.b);

    // The caption panel in the top-right corner: dark (it is translucent over the sky), with the yellow
    // title on it.
    Rgb panel = Mean(img, 1220, 100, 4);
    EXPECT_LT(panel.r + panel.g + panel.b, 200) << panel.r << "," << panel.g << "," << panel.b;
    int yellow = 0;
    for (int y = 30; y < 60; ++y)
        for (int x = 850; x < 980; ++x) {
            Rgb c = vantortest::At(img, x, y);
            if (c.r > 200 && c.g > 150 && c.b < 120) ++yellow;
        }
    EXPECT_GT(yellow, 100);
    // The stick's knob at the bottom left: light grey over the darker apron.
    Rgb knob = Mean(img, 140, 580, 4);
    EXPECT_GT(knob.r, 150);
    EXPECT_LT(std::abs(knob.r - knob.b), 20);
    std::filesystem::remove(shot);
}

TEST(WindowScreenshot, PlayRefusesAMissingScene) {
    std::string binary = VANTOR_BINARY;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no vantor binary at " << binary;
    std::string command = "'" + binary + "' play --scene no-such-scene --frames 1 > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
}

// Real X key events (XTEST) into the game window, through SDL, for every key of assets/input.yaml and
// the window's own keys: each bound axis or button must respond. The README's keys are named here too,
// so a binding the README promises can never go dead again.
TEST(WindowKeys, EveryBoundKeyReachesItsAxisOrButton) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    std::string probe = VANTOR_KEY_PROBE;
    if (!std::filesystem::exists(probe)) GTEST_SKIP() << "no key probe at " << probe;
    vantortest::CommandRun run =
        vantortest::Shell(UnderXvfb("'" + probe + "' '" + std::string(VANTOR_SOURCE_DIR) + "/assets/input.yaml'"));
    const std::string& out = run.out;
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    for (const char* line : {"ok axis Throttle PageUp +", "ok axis Throttle PageDown -", "ok axis Collective Left Shift +",
                             "ok axis Collective Left Ctrl -", "ok axis Pitch W +", "ok axis Pitch S -",
                             "ok axis Roll A -", "ok axis Roll D +", "ok axis Rudder Q -", "ok axis Rudder E +",
                             "ok button Start Engine F1", "ok button Stop Engine F2", "ok window Escape",
                             "ok window H"})
        EXPECT_NE(out.find(line), std::string::npos) << "missing '" << line << "' in\n" << out;
}

// The cold-start flight played in the window to its hover: seen from behind and above, the spinning
// rotor is a see-through disc, so the aircraft and the ground show through it.
TEST(WindowScreenshot, HoverSeenThroughTheRotorDisc) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    std::string binary = VANTOR_BINARY;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no vantor binary at " << binary;
    std::string shot = (std::filesystem::temp_directory_path() / "vantor-window-hover.png").string();
    std::filesystem::remove(shot);
    vantortest::CommandRun run = vantortest::Shell(
        UnderXvfb("'" + binary + "' play --scene demo --input '" + std::string(VANTOR_SOURCE_DIR) +
                  "/assets/timelines/cold-start-hover.yaml' --skip 60 --frames 2 --screenshot '" + shot + "'"));
    ASSERT_EQ(run.status, 0) << run.out;
    Image img;
    std::string error;
    ASSERT_TRUE(ImageFile::Read(shot, img, error)) << error;
    ASSERT_EQ(img.width, 1280);

    // The camera looks at the aircraft's reference point (the picture's centre) from 20 m, 0.3 rad above
    // the horizon: the hub, 1.7 m higher, is about 45 px up, and the 4.9 m disc spans about +-150 px by
    // +-45 px. Sample well inside it.
    const int cx = 640, cy = 315;
    std::set<int> colours;
    int inside = 0, dark = 0, aircraft = 0;
    for (int y = cy - 30; y <= cy + 30; ++y)
        for (int x = cx - 130; x <= cx + 130; ++x) {
            double ex = (x - cx) / 130.0, ey = (y - cy) / 30.0;
            if (ex * ex + ey * ey > 1) continue;
            Rgb c = vantortest::At(img, x, y);
            ++inside;
            colours.insert((c.r / 16) << 8 | (c.g / 16) << 4 | (c.b / 16));
            if (c.r + c.g + c.b < 150) ++dark;
            bool red = c.r > 120 && c.r > c.g + 50, white = c.r > 170 && c.g > 170 && c.b > 170;
            if (red || white) ++aircraft;
        }
    EXPECT_GT(colours.size(), 20u) << "the disc area is one flat colour";
    EXPECT_LT(dark, inside / 2) << "the disc area is mostly dark";
    EXPECT_GT(aircraft, 40) << "the fuselage and cowling do not show through the disc";
    std::filesystem::remove(shot);

    // The flight display of that run, as its component last showed it, against the flight data record,
    // in the display's units (knots, feet, feet per minute, kilograms on the default aircraft).
    nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(run.out), nullptr, false);
    ASSERT_TRUE(summary.is_object() && summary.contains("display") && summary.contains("aircraft")) << run.out;
    const nlohmann::json& display = summary["display"];
    const nlohmann::json& data = summary["aircraft"];
    ASSERT_GT(display.value("refreshes", 0), 2000) << "the display refreshed through the flight";
    EXPECT_EQ(display.value("speedUnit", ""), " knots");
    EXPECT_EQ(display.value("altitudeUnit", ""), " ft");
    EXPECT_EQ(display.value("weightUnit", ""), " kg");
    const double altitude = data.value("currentAltitude", 0.0);
    EXPECT_GT(altitude, 5) << "the aircraft should be hovering clear of the ground";
    EXPECT_NEAR(display.value("altitude", 0.0), altitude * 3.28084, 1e-3 * altitude * 3.28084);
    EXPECT_NEAR(display.value("airspeed", 0.0), data.value("forwardSpeed", 0.0) * 1.944, 1e-3);
    EXPECT_NEAR(display.value("climb", 0.0), data.value("verticalSpeed", 0.0) * 196.8504, 1e-2);
    EXPECT_NEAR(display.value("gload", 0.0), data.value("gForce", 0.0), 1e-5);
    EXPECT_NEAR(display.value("weight", 0.0), data.value("currentWeight", 0.0), 1e-2);
    EXPECT_NEAR(display.value("rotorSpeed", 0.0), 100, 3) << "the governed rotor at its rated speed";
}

// The mouse drags the demo's on-screen sticks through the window as a finger would: each stick takes
// the pointer's offset from its centre over its radius (y up, limited to the unit circle) and centres
// on release. The session's recording holds the sticks as the input system saw them, which is what an
// aircraft on on-screen controls reads.
TEST(WindowPointer, TheMouseDragsTheOnScreenSticksAsAFingerDoes) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    std::string binary = VANTOR_BINARY;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no vantor binary at " << binary;
    const std::string base =
        (std::filesystem::temp_directory_path() / ("vantor-window-sticks-" + std::to_string(::getpid()))).string();
    const std::string events = base + ".yaml", record = base + "-record.yaml";
    // At 1280 x 720 the left stick (radius 100 px) is centred at (140, 580), the right one at (1140, 420).
    std::ofstream(events) << "events:\n"
                             "  - {t: 0.1, drag: [[140, 580], [140, 530]], hold: 0.3}\n"
                             "  - {t: 0.6, drag: [[1140, 420], [1300, 420]], hold: 0.3}\n";
    vantortest::CommandRun run = vantortest::Shell(UnderXvfb("'" + binary + "' play --scene window-demo --events '" +
                                                             events + "' --record '" + record + "' --frames 70"));
    ASSERT_EQ(run.status, 0) << run.out;
    std::ifstream in(record);
    std::map<std::string, std::vector<std::pair<float, float>>> values;
    for (std::string line; std::getline(in, line);) {
        char name[16];
        float x = 0, y = 0;
        size_t at = line.find("stick: \"");
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "stick: \"%15[^\"]\", value: [%f, %f]", name, &x, &y) == 3)
            values[name].push_back({x, y});
    }
    using Track = std::vector<std::pair<float, float>>;
    auto reached = [](const Track& t, float x, float y) {
        for (auto [vx, vy] : t)
            if (std::fabs(vx - x) < 1e-3f && std::fabs(vy - y) < 1e-3f) return true;
        return false;
    };
    ASSERT_TRUE(values.count("sag") && values.count("sol")) << run.out;
    EXPECT_TRUE(reached(values["sag"], 0, 0.5f)) << "the left stick pushed up half its radius";
    EXPECT_TRUE(reached(values["sol"], 1, 0)) << "the right stick pulled past its rim stops at 1";
    for (const char* stick : {"sag", "sol"}) {
        EXPECT_EQ(values[stick].back(), std::make_pair(0.0f, 0.0f)) << stick << " centres on release";
        for (auto [x, y] : values[stick]) EXPECT_LE(x * x + y * y, 1.0f + 1e-4f) << stick;
    }
    EXPECT_FALSE(reached(values["sag"], 1, 0)) << "one drag moves one stick";
    std::filesystem::remove(events);
    std::filesystem::remove(record);
}

// The default aircraft flown from the mobile panel (its on-screen sticks and sliders), climbing on the
// panel's collective: the cyclic stick dragged left with the mouse banks it left, dragged right banks it
// right, about equally.
TEST(WindowPointer, AnAircraftOnTheMobilePanelBanksTheWayItsStickIsDragged) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    std::string binary = VANTOR_BINARY;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no vantor binary at " << binary;
    const std::string base =
        (std::filesystem::temp_directory_path() / ("vantor-window-panel-" + std::to_string(::getpid()))).string();
    const std::string scene = base + ".yaml", events = base + "-events.yaml";
    // A hot start on open ground; the cyclic stick (radius 100 px) in the middle of the window.
    std::ofstream(scene) << R"(scene: panel
settings: {gravity: [0, -9.81, 0], fixedDeltaTime: 0.02}
objects:
  - name: Ground
    tag: Ground
    position: [0, -0.5, 0]
    components:
      - {type: BoxCollider, size: [400, 1, 400]}
  - name: Start
    position: [0, 1.2, 0]
    components:
      - {type: LevelStart}
  - prefab: aircraft/utility.yaml
    name: Helicopter
    position: [0, 1.2, 0]
    overrides:
      ".": {VantorController: {inputType: Mobile}}
  - name: Panel
    components:
      - {type: Canvas, referenceResolution: [1280, 720], matchWidthOrHeight: 0.5}
      - {type: MobileManager, _helicopter: Helicopter, _throttleSlider: Panel/Throttle, _collectiveSlider: Panel/Collective,
         _rightStick: Panel/Cyclic, _leftStick: Panel/Pedals}
    children:
      - name: Cyclic
        components:
          - {type: TouchStick, stickName: sol, anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], sizeDelta: [200, 200]}
      - name: Pedals
        components:
          - {type: TouchStick, stickName: sag, anchorMin: [0, 0], anchorMax: [0, 0], anchoredPosition: [140, 140], sizeDelta: [200, 200]}
      - name: Throttle
        components:
          - {type: Slider, value: 1, anchorMin: [1, 0], anchorMax: [1, 0], anchoredPosition: [-100, 40], sizeDelta: [160, 30]}
      - name: Collective
        components:
          - {type: Slider, value: 0.8, anchorMin: [1, 0], anchorMax: [1, 0], anchoredPosition: [-100, 90], sizeDelta: [160, 30]}
)";
    // Half the stick's travel, held from 2.5 s (clear of the ground) to the end of the run; the hot start
    // and the lift-off before it run undrawn.
    auto bankAfterDragTo = [&](int x) {
        std::ofstream(events) << "events:\n  - {t: 0, undrawn: 2.4}\n  - {t: 2.5, drag: [[640, 360], [" << x
                              << ", 360]], hold: 2}\n";
        vantortest::CommandRun run = vantortest::Shell(
            UnderXvfb("'" + binary + "' play --scene '" + scene + "' --events '" + events + "' --frames 220"));
        EXPECT_EQ(run.status, 0) << run.out;
        nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(run.out), nullptr, false);
        EXPECT_TRUE(summary.is_object() && summary.contains("aircraft")) << run.out;
        if (!summary.is_object() || !summary.contains("aircraft")) return 0.0;
        EXPECT_GT(summary["aircraft"].value("currentAltitude", 0.0), 4) << "the panel's collective lifts it off";
        return summary["aircraft"].value("bankAngle", 0.0);  // degrees, positive left wing down
    };
    const double left = bankAfterDragTo(590), right = bankAfterDragTo(690);
    EXPECT_GT(left, 2);
    EXPECT_LT(right, -2);
    EXPECT_NEAR(left, -right, 0.1 * left);
    std::filesystem::remove(scene);
    std::filesystem::remove(events);
}
