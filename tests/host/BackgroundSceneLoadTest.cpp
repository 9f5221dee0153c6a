// Scenes loaded in the background: the old scene runs on while the file is read, parsed and built over
// frames, the progress a loading screen shows, failures at each stage, later requests and a runtime that
// goes away in the middle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/Object.h"
#include "tests/host/TestComponents.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {

// An assets folder of its own with the scenes the tests load.
class BackgroundLoad : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = ::testing::TempDir() + "vantor-background-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/scenes");
        Write("old", "objects:\n  - name: old-object\n    components:\n      - {type: Probe, label: old}\n");
        Write("small", "objects:\n  - name: small-object\n    components:\n      - {type: Probe, label: small}\n");
        Write("big", Big(3, 200));
        setenv("VANTOR_ASSETS", dir.c_str(), 1);
        Journal().clear();
    }
    void TearDown() override {
        unsetenv("VANTOR_ASSETS");
        std::filesystem::remove_all(dir);
    }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir + "/scenes/" + name + ".yaml") << text;
    }
    // `roots` top-level objects with `children` children each, every one with a probe.
    static std::string Big(int roots, int children) {
        std::string s = "objects:\n";
        for (int r = 0; r < roots; ++r) {
            s += "  - name: root" + std::to_string(r) + "\n    components: [{type: Probe, label: big}]\n    children:\n";
            for (int c = 0; c < children; ++c)
                s += "      - {name: c" + std::to_string(c) + ", components: [{type: Probe, label: big}]}\n";
        }
        return s;
    }
    static bool Woke(const std::string& label) {
        return std::count(Journal().begin(), Journal().end(), "awake:" + label) > 0;
    }
    static Probe* OldProbe(Runtime& runtime) {
        GameObject* g = runtime.scene()->Find("old-object");
        return g ? g->GetComponent<Probe>() : nullptr;
    }
    static void StartOld(Runtime& runtime) {
        ASSERT_TRUE(runtime.LoadSceneFile(SceneManager::ScenePath("old")));
        runtime.Frame(0.02f);
    }
};

struct FrameSeen {
    float progress;
    bool done;
    std::string scene;
    int oldUpdates;  // of the old scene's probe, while it is the scene
};

// Requests `name` in the background from the old scene and records every frame until the load ends.
std::vector<FrameSeen> Watch(const std::string& name, bool repeatable = true) {
    std::vector<FrameSeen> seen;
    Runtime runtime;
    runtime.repeatableLoads = repeatable;
    if (!runtime.LoadSceneFile(SceneManager::ScenePath("old"))) return seen;
    auto op = SceneManager::LoadSceneAsync(name);
    for (int frame = 0; frame < 100000 && !op->isDone; ++frame) {
        // Frames that do not wait for the parse would otherwise spin through the cap before a worker on a
        // loaded machine is done: a millisecond each gives it 100 s.
        if (!repeatable) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runtime.Frame(0.02f);
        GameObject* old = runtime.scene()->Find("old-object");
        seen.push_back({op->progress, op->isDone, runtime.scene()->name, old ? old->GetComponent<Probe>()->updates : -1});
    }
    return seen;
}

}  // namespace

TEST_F(BackgroundLoad, ProgressRisesOverFramesWhileTheOldSceneRunsAndReachesOneAtTheSwap) {
    std::vector<FrameSeen> seen = Watch("big");
    ASSERT_GE(seen.size(), 4u);  // taken, parsed, built in more than one frame, swapped
    const FrameSeen& last = seen.back();
    EXPECT_TRUE(last.done);
    EXPECT_EQ(last.progress, 1.0f);
    EXPECT_EQ(last.scene, "big");
    bool intermediate = false;
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Until the swap the old scene is the one running, updated every frame, and the progress is short of 1.
        EXPECT_EQ(seen[i].scene, "old");
        EXPECT_FALSE(seen[i].done);
        EXPECT_LT(seen[i].progress, 1.0f);
        EXPECT_EQ(seen[i].oldUpdates, static_cast<int>(i) + 1);
        EXPECT_LE(seen[i].progress, seen[i + 1].progress);
        intermediate = intermediate || (seen[i].progress > 0 && seen[i].progress < 1);
    }
    EXPECT_TRUE(intermediate);
    // The building shows as more than one step between the parse and the swap.
    std::vector<float> values;
    for (const FrameSeen& f : seen) values.push_back(f.progress);
    values.erase(std::unique(values.begin(), values.end()), values.end());
    EXPECT_GE(values.size(), 4u);
    // The new scene's objects wake at the swap only, all of them.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "awake:big"), 603);

    // Repeatable: the frames and the values depend on the file, not on the worker thread's timing.
    for (int run = 0; run < 3; ++run) {
        std::vector<FrameSeen> again = Watch("big");
        ASSERT_EQ(again.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(again[i].progress, seen[i].progress);
    }

    // Frames that never wait for the parse reach the same end, however many frames the parse spans.
    std::vector<FrameSeen> unwaited = Watch("big", false);
    ASSERT_GE(unwaited.size(), seen.size());
    EXPECT_EQ(unwaited.back().scene, "big");
    EXPECT_EQ(unwaited.back().progress, 1.0f);
    for (size_t i = 0; i + 1 < unwaited.size(); ++i) {
        EXPECT_EQ(unwaited[i].scene, "old");
        EXPECT_LE(unwaited[i].progress, unwaited[i + 1].progress);
    }
}

TEST_F(BackgroundLoad, AFailedLoadAtAnyStageLogsItsProblemAndKeepsTheOldScene) {
    Write("unparsable", "objects:\n  - name: [unclosed\n");
    Write("unknown-type", "objects:\n  - name: a\n    components:\n      - type: NoSuchThing\n");
    Write("dangling", "objects:\n  - name: a\n    components:\n      - {type: Probe, label: dangling, target: nobody}\n");
    struct Case {
        const char* scene;
        const char* message;  // in the logged error, after the file's name
        size_t framesToFail;  // frame ends until the operation reports the failure
    };
    const Case cases[] = {
        {"nowhere", "Scene 'nowhere' not found", 1},
        {"unparsable", "unparsable.yaml:3:1: end of sequence flow not found", 2},
        {"unknown-type", "unknown-type.yaml:4:", 4},
        {"dangling", "dangling.yaml:4:", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Journal().clear();
        LogCapture log;
        Runtime runtime;
        StartOld(runtime);
        const int liveBefore = Object::LiveCount();
        auto op = SceneManager::LoadSceneAsync(c.scene);
        size_t frames = 0;
        while (frames < 20 && !op->isDone) {
            runtime.Frame(0.02f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToFail);
        EXPECT_TRUE(op->isDone);
        EXPECT_TRUE(op->failed);
        EXPECT_LT(op->progress, 1.0f);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
        // The old scene plays on; nothing of the failed file woke or stays alive.
        EXPECT_EQ(runtime.scene()->name, "old");
        ASSERT_TRUE(OldProbe(runtime));
        const int updates = OldProbe(runtime)->updates;
        runtime.Frame(0.02f);
        EXPECT_EQ(OldProbe(runtime)->updates, updates + 1);
        EXPECT_FALSE(Woke("dangling"));
        EXPECT_EQ(Object::LiveCount(), liveBefore);
        EXPECT_FALSE(runtime.loadPending());
    }
}

TEST_F(BackgroundLoad, TheLaterRequestWins) {
    struct Case {
        const char* name;
        int framesFirst;     // frames of the background load of "big" before the second request
        bool secondInBackground;
    };
    const Case cases[] = {
        {"a background load asked for while the first is parsing", 1, true},
        {"a background load asked for while the first is building", 3, true},
        {"a load at the frame end while the first is parsing", 1, false},
        {"a load at the frame end while the first is building", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal().clear();
        Runtime runtime;
        StartOld(runtime);
        auto first = SceneManager::LoadSceneAsync("big");
        for (int i = 0; i < c.framesFirst; ++i) runtime.Frame(0.02f);
        ASSERT_FALSE(first->isDone);
        std::shared_ptr<SceneLoadOperation> second;
        if (c.secondInBackground) second = SceneManager::LoadSceneAsync("small");
        else SceneManager::LoadScene("small");
        runtime.Frame(0.02f);
        // The first ends as failed at the frame end that takes the second.
        EXPECT_TRUE(first->isDone);
        EXPECT_TRUE(first->failed);
        if (c.secondInBackground) {
            for (int i = 0; i < 20 && !second->isDone; ++i) runtime.Frame(0.02f);
            EXPECT_TRUE(second->isDone);
            EXPECT_FALSE(second->failed);
        }
        EXPECT_EQ(runtime.scene()->name, "small");
        // The abandoned load never comes back.
        for (int i = 0; i < 8; ++i) runtime.Frame(0.02f);
        EXPECT_EQ(runtime.scene()->name, "small");
        EXPECT_FALSE(Woke("big"));
        EXPECT_FALSE(runtime.loadPending());
    }
}

TEST_F(BackgroundLoad, ARuntimeDestroyedInTheMiddleEndsTheLoadAndFreesWhatItBuilt) {
    // A file large enough that its parse is usually still running when the runtime goes.
    std::string huge = "objects:\n  - name: heavy\n    components:\n      - type: Probe\n        weights: [";
    for (int i = 0; i < 50000; ++i) huge += i ? ", 0.5" : "0.5";
    Write("huge", huge + "]\n");
    const int liveBefore = Object::LiveCount();
    for (int frames : {1, 2, 3}) {  // parsing or just parsed (huge); building (big)
        for (const char* scene : {"huge", "big"}) {
            SCOPED_TRACE(std::string(scene) + " after " + std::to_string(frames) + " frames");
            std::shared_ptr<SceneLoadOperation> op;
            {
                Runtime runtime;
                StartOld(runtime);
                op = SceneManager::LoadSceneAsync(scene);
                for (int i = 0; i < frames; ++i) runtime.Frame(0.02f);
                ASSERT_FALSE(op->isDone);
            }
            EXPECT_TRUE(op->isDone);
            EXPECT_TRUE(op->failed);
            EXPECT_EQ(Object::LiveCount(), liveBefore);
            EXPECT_EQ(SceneManager::GetActiveScene(), nullptr);
        }
    }
}
