// Scene and prefab files: what loads, and what is reported with its file, line and column.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "host/assets/AssetDatabase.h"
#include "host/assets/SceneLoader.h"
#include "host/input/Input.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "tests/host/TestComponents.h"

using namespace engine;
using enginetest::Probe;

namespace {

std::string Fixture(const std::string& name) { return std::string(VANTOR_SOURCE_DIR) + "/tests/scenes/host/" + name; }

std::string AllProblems(const std::vector<LoadProblem>& problems) {
    std::string s;
    for (const LoadProblem& p : problems) s += p.ToString() + "\n";
    return s;
}

}  // namespace

// Prefab instances come from the assets folder; the tests keep their own. Input bindings read from it
// while it was in place go with it, so later tests read the real ones again.
struct ScopedAssets {
    explicit ScopedAssets(const std::string& dir) { setenv("VANTOR_ASSETS", dir.c_str(), 1); }
    ~ScopedAssets() {
        unsetenv("VANTOR_ASSETS");
        Input::Reset();
    }
};

TEST(SceneFile, LoadsObjectsFieldsReferencesAndPrefabOverrides) {
    ScopedAssets assets(Fixture("assets"));
    SceneLoadResult r = SceneLoader::LoadScene(Fixture("probe-scene.yaml"));
    ASSERT_TRUE(r.ok()) << AllProblems(r.problems);
    Runtime runtime;
    Scene* scene = runtime.SetScene(SceneLoader::Instantiate(std::move(r)));
    EXPECT_EQ(scene->name, "probes");
    GameObject* ground = scene->Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->tag, "Ground");
    EXPECT_EQ(ground->layer, 3);
    auto* g = ground->GetComponent<Probe>();
    EXPECT_EQ(g->mode, Probe::Mode::Loud);
    EXPECT_EQ(g->offset, Vector3(1, 2, 3));
    EXPECT_EQ(g->weights, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_FLOAT_EQ(g->curve.Evaluate(0.5f), 5);
    EXPECT_NEAR(ground->transform().forward().x, 1, 1e-5f);

    GameObject* rig = scene->Find("Rig");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->tag, "Player");
    EXPECT_EQ(rig->transform().position(), Vector3(0, 5, 0));
    auto* rigProbe = rig->GetComponent<Probe>();
    auto* arm = scene->Find("Rig/Arm")->GetComponent<Probe>();
    EXPECT_EQ(rigProbe->peer.get(), arm);
    EXPECT_EQ(rigProbe->anchor.get(), &scene->Find("Rig/Arm/Tip")->transform());
    EXPECT_EQ(arm->target.get(), rig);               // "." is the prefab's root
    EXPECT_EQ(arm->label, "arm-override");           // overridden in the scene
    EXPECT_EQ(arm->damage, 1);                       // kept from the prefab
    EXPECT_EQ(arm->peer.get(), g);                   // override paths are the scene's
    EXPECT_EQ(g->target.get(), arm->gameObject());   // scene paths reach into instances
    EXPECT_EQ(scene->Find("Rig/Arm/Tip")->transform().position(), Vector3(1, 5, 2));
}

TEST(SceneFile, AScriptedSceneCopiesMessagesAndDestroysOnTime) {
    ScopedAssets assets(Fixture("assets"));
    SceneLoadResult r = SceneLoader::LoadScene(Fixture("director-scene.yaml"));
    ASSERT_TRUE(r.ok()) << AllProblems(r.problems);
    enginetest::Journal().clear();
    Runtime runtime;
    Scene* scene = runtime.SetScene(SceneLoader::Instantiate(std::move(r)));
    runtime.Frame(0.02f);
    GameObject* rig = scene->Find("Rig");
    GameObject* copy = scene->Find("Rig (copy)");
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), Vector3(0, 5, 10));
    // The message went from the tip up through the arm (overridden) to the rig root, not to the copy.
    EXPECT_EQ(scene->Find("Rig/Arm")->GetComponent<Probe>()->damage, 12.5f);
    EXPECT_EQ(rig->GetComponent<Probe>()->damage, 2.5f);
    EXPECT_EQ(scene->Find("Rig (copy)/Arm")->GetComponent<Probe>()->damage, 10.0f);
    // The copy's references point into the copy.
    EXPECT_EQ(copy->GetComponent<Probe>()->peer.get(), scene->Find("Rig (copy)/Arm")->GetComponent<Probe>());
    Handle<GameObject> original(rig);
    runtime.RunFor(0.4f);
    EXPECT_TRUE(original);
    runtime.RunFor(0.12f);
    EXPECT_FALSE(original);  // destroyed at the end of the frame its routine woke in
    EXPECT_NE(scene->Find("Rig (copy)"), nullptr);
    const auto& j = enginetest::Journal();
    EXPECT_NE(std::find(j.begin(), j.end(), "instantiated:Rig (copy)"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "destroying:Rig"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "destroy:arm-override"), j.end());
}

TEST(SceneFile, ReportsEveryProblemWithLineColumnAndSuggestion) {
    SceneLoadResult r = SceneLoader::LoadScene(Fixture("misspelt.yaml"));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.roots.empty());  // nothing half-loaded
    std::string all = AllProblems(r.problems);
    EXPECT_NE(all.find("misspelt.yaml:6:9: unknown field 'damgae' on Probe (did you mean 'damage'?)"), std::string::npos) << all;
    EXPECT_NE(all.find("misspelt.yaml:7:15: unknown component type 'Prob' (did you mean 'Probe'?)"), std::string::npos) << all;
    EXPECT_NE(all.find("misspelt.yaml:9:15: unknown value 'Lowd' (did you mean 'Loud'?)"), std::string::npos) << all;
    EXPECT_NE(all.find("misspelt.yaml:10:15: reference 'Nowhere' resolves to no object"), std::string::npos) << all;
    EXPECT_NE(all.find("misspelt.yaml:11:13: asset path '../../etc/passwd' leaves the assets folder"), std::string::npos) << all;
}

TEST(SceneFile, WrongTypesAndSyntaxErrorsAreReported) {
    std::string path = ::testing::TempDir() + "bad-types.yaml";
    {
        std::ofstream f(path);
        f << "objects:\n  - name: A\n    position: [1, 2]\n    components:\n      - type: Probe\n        damage: lots\n"
             "        weights: 3\n        curve: [[0, 1], [0, 2]]\n";
    }
    std::string all = AllProblems(SceneLoader::LoadScene(path).problems);
    EXPECT_NE(all.find(":3:15: expected a vector [x, y, z]"), std::string::npos) << all;
    EXPECT_NE(all.find(":6:17: expected a number, found 'lots'"), std::string::npos) << all;
    EXPECT_NE(all.find(":7:18: expected a list"), std::string::npos) << all;
    EXPECT_NE(all.find("two keys share the time 0"), std::string::npos) << all;

    {
        std::ofstream f(path);
        f << "objects:\n  - name: [unclosed\n";
    }
    SceneLoadResult broken = SceneLoader::LoadScene(path);
    ASSERT_EQ(broken.problems.size(), 1u);
    EXPECT_GT(broken.problems[0].line, 0);
}

TEST(SceneFile, LoadByNameTakesEffectAtTheEndOfTheFrame) {
    std::string dir = ::testing::TempDir() + "vantor-assets-" + std::to_string(::getpid());
    std::string cmd = "mkdir -p " + dir + "/scenes";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : {"first", "second"}) {
        std::ofstream f(dir + "/scenes/" + name + ".yaml");
        f << "objects:\n  - name: " << name << "-object\n";
    }
    ScopedAssets assets(dir);
    {
        Runtime runtime;
        ASSERT_TRUE(runtime.LoadSceneFile(SceneManager::ScenePath("first")));
        Scene* first = runtime.scene();
        SceneManager::LoadScene("second");
        EXPECT_EQ(runtime.scene(), first);
        runtime.Frame(0.02f);
        EXPECT_EQ(runtime.scene()->name, "second");
        EXPECT_NE(runtime.scene()->Find("second-object"), nullptr);
        SceneManager::ReloadActiveScene();
        runtime.Frame(0.02f);
        EXPECT_EQ(runtime.scene()->name, "second");
        auto op = SceneManager::LoadSceneAsync("first");
        EXPECT_FALSE(op->isDone);
        for (int frame = 0; frame < 10 && !op->isDone; ++frame) runtime.Frame(0.02f);
        EXPECT_TRUE(op->isDone);
        EXPECT_FALSE(op->failed);
        EXPECT_EQ(runtime.scene()->name, "first");
        LogCapture log;
        auto missing = SceneManager::LoadSceneAsync("no-such-scene");
        runtime.Frame(0.02f);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'no-such-scene' not found"));
        EXPECT_TRUE(missing->failed);
        EXPECT_EQ(runtime.scene()->name, "first");  // a failed load leaves the scene as it was
    }
}

// A prefab is built while its file is read, child by child, or from its whole tree when it cannot be read
// so (a key after the children, syntax beyond the quick reader) and for later instances: the objects and
// the problems are the same either way.
TEST(SceneFile, PrefabsBuildTheSameObjectsAndProblemsHoweverTheirFileIsRead) {
    const std::string dir = ::testing::TempDir() + "prefab-reads-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    ScopedAssets assets(dir);
    auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; };
    const std::string rootAndArm = "prefab:\n  name: Rig\n  components:\n    - {type: Probe, label: rig, peer: Arm}\n";
    const std::string children = "  children:\n    - name: Arm\n      components:\n        - {type: Probe, label: arm, target: .}\n"
                                 "      children:\n        - name: Tip\n    - name: Hand\n";
    const struct {
        const char* name;
        std::string text;
    } prefabs[] = {
        {"streamed", rootAndArm + children},
        {"key-after-children", rootAndArm.substr(0, rootAndArm.find("  components")) + children +
                                   rootAndArm.substr(rootAndArm.find("  components"))},
        {"tagged-child", rootAndArm + children + "    - name: !!str Tagged\n"},
    };
    for (const auto& p : prefabs) {
        write(std::string(p.name) + ".yaml", p.text);
        write("scene.yaml", "objects:\n  - {prefab: " + std::string(p.name) + ".yaml, name: A}\n  - {prefab: " +
                                std::string(p.name) + ".yaml, name: B}\n");
        SceneLoadResult r = SceneLoader::LoadScene(dir + "/scene.yaml");
        ASSERT_TRUE(r.ok()) << p.name << "\n" << AllProblems(r.problems);
        ASSERT_EQ(r.roots.size(), 2u) << p.name;
        for (const auto& root : r.roots) {
            GameObject* arm = root->FindChild("Arm");
            ASSERT_NE(arm, nullptr) << p.name;
            EXPECT_NE(root->FindChild("Arm/Tip"), nullptr) << p.name;
            EXPECT_NE(root->FindChild("Hand"), nullptr) << p.name;
            EXPECT_EQ(root->GetComponent<Probe>()->label, "rig") << p.name;
            EXPECT_EQ(root->GetComponent<Probe>()->peer.get(), arm->GetComponent<Probe>()) << p.name;
            EXPECT_EQ(arm->GetComponent<Probe>()->target.get(), root.get()) << p.name;
        }
    }
    // A problem in a child is reported once, where it is, however many instances there are and whichever way
    // the file was read.
    for (const std::string& tail : {std::string(), std::string("    - name: !!str Tagged\n")}) {
        write("bad.yaml", rootAndArm + children + "    - name: Foot\n      components:\n        - {type: Probe, damgae: 1}\n" + tail);
        write("scene.yaml", "objects:\n  - {prefab: bad.yaml, name: A}\n  - {prefab: bad.yaml, name: B}\n");
        SceneLoadResult r = SceneLoader::LoadScene(dir + "/scene.yaml");
        const std::string all = AllProblems(r.problems);
        EXPECT_TRUE(r.roots.empty()) << all;
        EXPECT_EQ(r.problems.size(), 1u) << all;
        EXPECT_NE(all.find("bad.yaml:14:25: unknown field 'damgae' on Probe"), std::string::npos) << all;
    }
    std::filesystem::remove_all(dir);
}
