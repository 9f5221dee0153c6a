// The play overlay's pause in a real window under a virtual X server, driven by an event script: the
// script's clock runs on while the game stands paused, so a scripted resume comes due, and a recording
// of N frames ends after N frames of the loop even when it is left paused. The simulated time in the
// summary shows how long the game stood still.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "tests/support/VantorCommand.h"
#include "tests/support/WindowRun.h"

using vantortest::OnPath;
using vantortest::UnderXvfb;

namespace {

struct PauseCase {
    const char* name;
    const char* events;
    int frames;
    double simSeconds;  // the fixed-step clock at the end
};

// Escape is pressed on the first loop frame at or after 0.5 s of real time (the start's one undrawn
// fixed step of 0.02 s counts): frame 29, counting from 0. 120 frames are 2 s; a run never paused ends
// at 2.02 s of simulated time, one left paused at 0.5 s. Escape again at 1 s gives back 90 frames
// (1.5 s); the Resume button, clicked at 1 s, acts on the click's release a couple of frames later.
const PauseCase kCases[] = {
    {"EscapeAgainResumes", "  - {t: 0.5, key: escape}\n  - {t: 1.0, key: escape}\n", 120, 1.52},
    {"TheResumeButtonResumes", "  - {t: 0.5, key: escape}\n  - {t: 1.0, click: [640, 330]}\n", 120, 1.48},
    {"LeftPausedStillEnds", "  - {t: 0.5, key: escape}\n", 120, 0.50},
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PlayPauseWindow : public ::testing::TestWithParam<PauseCase> {};

}  // namespace

TEST_P(PlayPauseWindow, TheScriptRunsOnWhilePausedAndTheRunEndsAfterItsFrames) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)";
    const std::string binary = VANTOR_BINARY;
    if (!std::filesystem::exists(binary)) GTEST_SKIP() << "no vantor binary at " << binary;
    const PauseCase& c = GetParam();
    const std::string events =
        ::testing::TempDir() + "vantor-pause-" + std::to_string(::getpid()) + "-" + c.name + ".yaml";
    std::ofstream(events) << "events:\n" << c.events;
    // A run that can no longer leave the pause would never end: the time limit makes it a failure.
    vantortest::CommandRun run = vantortest::Shell(UnderXvfb("timeout 240 '" + binary +
                                                             "' play --scene window-demo --width 1280 --height 720"
                                                             " --events '" + events + "' --frames " +
                                                             std::to_string(c.frames)));
    std::filesystem::remove(events);
    ASSERT_EQ(run.status, 0) << run.out;
    nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(run.out), nullptr, false);
    ASSERT_TRUE(summary.is_object() && summary.contains("sim_seconds")) << run.out;
    // Within a fixed step: which frame the resume lands on is what the cases tell apart.
    EXPECT_NEAR(summary["sim_seconds"].get<double>(), c.simSeconds, 0.011) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayPauseWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PauseCase>& info) { return std::string(info.param.name); });
