// Per-step code allocates nothing once a scene has started: a counting allocator watches a window of frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "tests/host/AllocationCounter.h"
#include "tests/host/TestComponents.h"

using namespace engine;

TEST(Allocation, SteppingASceneOfAThousandObjectsAllocatesNothing) {
    Runtime runtime;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("alloc"));
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = scene->CreateGameObject("o" + std::to_string(i));
        go->AddComponent<enginetest::Probe>();
    }
    for (int i = 0; i < 5; ++i) runtime.Frame(0.02f);  // start-up allocations happen here
    enginetest::AllocationWindow window;
    for (int i = 0; i < 100; ++i) runtime.Frame(0.02f);
    EXPECT_EQ(window.count(), 0);
}

TEST(Allocation, ThePoweredDefaultAircraftHoversWithoutAllocating) {
    std::string root = VANTOR_SOURCE_DIR;
    InputTimeline timeline;
    std::vector<std::string> problems;
    ASSERT_TRUE(timeline.Load(root + "/assets/timelines/powered-hover.yaml", problems));
    Input::Reset();
    Runtime runtime;
    ASSERT_TRUE(runtime.LoadSceneFile(root + "/assets/scenes/demo.yaml"));
    Input::SetTimeline(&timeline);
    runtime.RunFor(45.0f);  // cold start, run-up, lift-off: every start-up allocation is behind us
    ASSERT_GT(runtime.scene()->Find("Helicopter")->transform().position().y, 5.0f);
    long count;
    {
        enginetest::AllocationWindow window;
        for (int i = 0; i < 100; ++i) runtime.Frame(0.02f);
        count = window.count();
    }
    Input::SetTimeline(nullptr);
    EXPECT_EQ(count, 0);
}

// A bindings file may lack names an aircraft asks for every step: each is warned about once, and asking
// again costs nothing.
TEST(Allocation, NamesTheBindingsLackAreWarnedOnceAndThenCostNothing) {
    std::string path = ::testing::TempDir() + "sparse-bindings-" + std::to_string(::getpid()) + ".yaml";
    std::ofstream(path) << "axes:\n  Pitch: {positive: [W]}\n";
    Input::Reset();
    ASSERT_TRUE(Input::LoadBindings(path));
    LogCapture log;
    const std::string button = "Start Engine Button Of The Aircraft", axis = "Collective Lever Of The Aircraft";
    auto ask = [&] {
        Input::GetButtonDown(button);
        Input::GetAxis(axis);
    };
    ask();
    long count;
    {
        enginetest::AllocationWindow window;
        for (int i = 0; i < 100; ++i) ask();
        count = window.count();
    }
    Input::Reset();
    std::remove(path.c_str());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Start Engine Button Of The Aircraft' is not bound"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "'Collective Lever Of The Aircraft' is not bound"), 1);
}
