// Event scripts without a window: a timeline started at a scene's start reaches the simulation at the
// same fixed steps as a run that starts with the scene, however far the frame clock has run before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/input/Input.h"
#include "host/platform/EventScript.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"

using namespace engine;

TEST(EventScriptTimeline, StartsAtTheScenesFirstFixedStepAsARunFromTheScenesStartDoes) {
    const std::string base = ::testing::TempDir() + "vantor-event-script-" + std::to_string(::getpid());
    const std::string scene = base + "-scene.yaml", events = base + "-events.yaml";
    std::ofstream(scene) << "scene: later\nobjects:\n  - name: Anything\n";
    // The first level's pilot raises the collective to 0.8 at its 50th fixed step (1 s).
    std::ofstream(events) << "events:\n  - {scene: later, t: 0, timeline: timelines/levels/level-0.yaml}\n";
    Input::Reset();
    {
        Runtime runtime;
        EventScript script;
        std::vector<std::string> problems;
        ASSERT_TRUE(script.Load(events, problems)) << (problems.empty() ? "" : problems[0]);
        // A menu shown for 10 frames of 1/60 s: the frame clock runs ahead of the fixed-step clock, which
        // only steps with a scene, and a scene load drops the part of a step it had gathered.
        for (int i = 0; i < 10; ++i) {
            script.Push();
            runtime.Frame(1.0f / 60.0f);
        }
        ASSERT_TRUE(runtime.LoadSceneFile(scene));
        const long long first = Time::fixedStepCount();
        int raisedAt = -1;
        for (int frame = 0; frame < 90 && raisedAt < 0; ++frame) {
            script.Push();
            const long long before = Time::fixedStepCount();
            runtime.Frame(1.0f / 60.0f);
            // The axis as the frame's last fixed step read it (frames without a step read the frame clock).
            const long long step = Time::fixedStepCount() - first - 1;
            if (Time::fixedStepCount() > before && Input::GetAxis("Collective") > 0.7f)
                raisedAt = static_cast<int>(step);
        }
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(raisedAt, 50);
        Input::SetTimeline(nullptr);
    }
    Input::Reset();
    std::filesystem::remove(scene);
    std::filesystem::remove(events);
}

// An undrawn span covers the frames from its start for its length in real time, through a scene load;
// a screenshot due inside it draws that one frame.
TEST(EventScriptFrames, AnUndrawnSpanHoldsItsFramesAndAScreenshotDrawsOne) {
    const std::string base = ::testing::TempDir() + "vantor-event-undrawn-" + std::to_string(::getpid());
    const std::string scene = base + "-scene.yaml", events = base + "-events.yaml";
    std::ofstream(scene) << "scene: later\nobjects:\n  - name: Anything\n";
    std::ofstream(events) << "events:\n  - {t: 0.5, undrawn: 1}\n  - {t: 1, screenshot: now.png}\n";
    {
        Runtime runtime;
        EventScript script;
        std::vector<std::string> problems;
        ASSERT_TRUE(script.Load(events, problems)) << (problems.empty() ? "" : problems[0]);
        std::vector<int> undrawn;
        std::string shotFrames;
        for (int frame = 0; frame < 120; ++frame) {
            if (frame == 45) {
                ASSERT_TRUE(runtime.LoadSceneFile(scene));
            }
            script.Push();
            const bool drawn = script.drawing();
            if (!drawn) undrawn.push_back(frame);
            if (std::string shot = script.TakeScreenshot(); !shot.empty())
                shotFrames += std::to_string(frame) + ":" + shot + (drawn ? "" : " undrawn");
            runtime.Frame(1.0f / 60.0f);
        }
        // Frames 30 to 89 (0.5 s to 1.5 s at 60 a second) but the screenshot's frame 60.
        ASSERT_FALSE(undrawn.empty());
        EXPECT_EQ(undrawn.front(), 30);
        EXPECT_EQ(undrawn.back(), 89);
        EXPECT_EQ(undrawn.size(), 59u);
        EXPECT_EQ(std::count(undrawn.begin(), undrawn.end(), 60), 0);
        EXPECT_EQ(shotFrames, "60:now.png");
        EXPECT_TRUE(script.finished());
    }
    std::filesystem::remove(scene);
    std::filesystem::remove(events);
}

// Frames the play loop shows paused do not run the runtime, yet their real time passes on the script's
// clock: an event comes due among them, and a scene started while paused is timed on the same clock, so
// an event relative to it is due that long after the start, not earlier.
TEST(EventScriptFrames, PausedFramesKeepTheScriptsClockRunningForEventsAndSceneStarts) {
    const std::string base = ::testing::TempDir() + "vantor-event-paused-" + std::to_string(::getpid());
    const std::string scene = base + "-scene.yaml", events = base + "-events.yaml";
    std::ofstream(scene) << "scene: later\nobjects:\n  - name: Anything\n";
    std::ofstream(events) << "events:\n  - {t: 0.5, screenshot: a.png}\n"
                             "  - {scene: later, t: 0.25, screenshot: b.png}\n";
    {
        Runtime runtime;
        EventScript script;
        std::vector<std::string> problems;
        ASSERT_TRUE(script.Load(events, problems)) << (problems.empty() ? "" : problems[0]);
        std::string shotFrames;
        // Ten frames run, then thirty stand paused, with the scene loaded at the tenth of those.
        for (int frame = 0; frame < 60; ++frame) {
            const bool paused = frame >= 10 && frame < 40;
            if (frame == 20) {
                ASSERT_TRUE(runtime.LoadSceneFile(scene));
            }
            script.Push();
            if (std::string shot = script.TakeScreenshot(); !shot.empty())
                shotFrames += std::to_string(frame) + ":" + shot + " ";
            if (paused) script.CountPausedFrame(1.0f / 60.0f);
            else runtime.Frame(1.0f / 60.0f);
        }
        EXPECT_EQ(shotFrames, "30:a.png 35:b.png ");
        EXPECT_TRUE(script.finished());
    }
    std::filesystem::remove(scene);
    std::filesystem::remove(events);
}
