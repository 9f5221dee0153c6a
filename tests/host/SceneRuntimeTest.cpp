// The scene runtime: lifecycle order, handles, deferred destroy, messages, copies, routines and time.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/runtime/Runtime.h"
#include "host/runtime/RoutineScheduler.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "tests/host/TestComponents.h"

using namespace engine;
using enginetest::Journal;
using enginetest::Probe;

namespace {

struct RuntimeFixture : ::testing::Test {
    Runtime runtime;
    Scene* scene = nullptr;
    void SetUp() override {
        Journal().clear();
        scene = runtime.SetScene(std::make_unique<Scene>("test"));
    }
    Probe* MakeProbe(const std::string& label, Transform* parent = nullptr) {
        auto go = std::make_unique<GameObject>(label);
        Probe* p = go->AddComponent<Probe>();
        p->label = label;
        scene->Adopt(std::move(go), parent);
        return p;
    }
};

// A routine that records each step it reaches.
Routine Sequence(std::vector<std::string>& out) {
    out.push_back("begin");
    co_await NextFrame{};
    out.push_back("next-frame");
    co_await WaitForSeconds{0.1f};
    out.push_back("after-0.1s");
    co_await EndOfFrame{};
    out.push_back("end-of-frame");
}

Routine Inner(std::vector<std::string>& out) {
    out.push_back("inner");
    co_await WaitForSeconds{0.05f};
    out.push_back("inner-done");
}

Routine Outer(std::vector<std::string>& out) {
    co_await Inner(out);
    out.push_back("outer-done");
}

// Journals its frame hooks; the fixed step is left to the base.
class Ticker : public Component {
public:
    std::string label;
    void Update() override { Journal().push_back("u:" + label); }
    void LateUpdate() override { Journal().push_back("l:" + label); }
};

// Journals its fixed steps and nothing else.
class FixedTicker : public Component {
public:
    std::string label;
    void FixedUpdate() override { Journal().push_back("f:" + label); }
};

// A component whose Component part does not start its object: lookups must adjust the pointer.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
class TaggedTicker : public Tagged, public Ticker {};

}  // namespace

TEST_F(RuntimeFixture, AwakeBeforeAnyStartStartBeforeFirstUpdate) {
    std::vector<std::unique_ptr<GameObject>> roots;
    for (const char* name : {"a", "b"}) {
        auto go = std::make_unique<GameObject>(name);
        go->AddComponent<Probe>()->label = name;
        roots.push_back(std::move(go));
    }
    scene->AdoptAll(std::move(roots));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"awake:a", "awake:b"}));
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"awake:a", "awake:b", "start:a", "start:b"}));
    auto* a = scene->Find("a")->GetComponent<Probe>();
    EXPECT_EQ(a->updates, 1);
    EXPECT_EQ(a->fixedUpdates, 1);
}

TEST_F(RuntimeFixture, InactiveObjectsWakeWhenSwitchedOnAndSkipUpdates) {
    auto go = std::make_unique<GameObject>("sleeper");
    go->SetActive(false);
    Probe* p = go->AddComponent<Probe>();
    p->label = "sleeper";
    scene->Adopt(std::move(go));
    runtime.Frame(0.02f);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(scene->FindObjectOfType<Probe>(), nullptr);  // inactive objects are not found
    EXPECT_EQ(scene->FindObjectOfType<Probe>(true), p);
    p->gameObject()->SetActive(true);
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"awake:sleeper", "start:sleeper"}));
    EXPECT_EQ(p->updates, 1);
}

// Components that cannot start wait frame after frame; however they become able to, they start in the
// next frame, also after many frames in which nothing changed.
TEST_F(RuntimeFixture, AWaitingComponentStartsInTheFrameAfterItCan) {
    struct Case {
        const char* how;
        bool objectOn, parentOn, enabled;
        void (*wake)(Scene& scene, Probe& waiting, GameObject& parent);
    };
    const Case cases[] = {
        {"its object switched on", false, true, true, [](Scene&, Probe& p, GameObject&) { p.gameObject()->SetActive(true); }},
        {"its parent switched on", true, false, true, [](Scene&, Probe&, GameObject& parent) { parent.SetActive(true); }},
        {"moved out from under an inactive parent", true, false, true,
         [](Scene&, Probe& p, GameObject&) { p.transform()->SetParent(nullptr); }},
        {"enabled on an active object", true, true, false, [](Scene&, Probe& p, GameObject&) { p.enabled = true; }},
        {"enabled while inactive, then switched on", false, true, false,
         [](Scene&, Probe& p, GameObject&) {
             p.enabled = true;
             p.gameObject()->SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SetUp();
        auto parentObject = std::make_unique<GameObject>("parent");
        parentObject->SetActive(c.parentOn);
        GameObject* parent = scene->Adopt(std::move(parentObject));
        scene->Adopt(std::make_unique<GameObject>("other"));
        auto go = std::make_unique<GameObject>("waiting");
        go->SetActive(c.objectOn);
        Probe* p = go->AddComponent<Probe>();
        p->label = "waiting";
        p->enabled = c.enabled;
        scene->Adopt(std::move(go), &parent->transform());
        for (int frame = 0; frame < 5; ++frame) runtime.Frame(0.02f);
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "start:waiting"), 0);
        c.wake(*scene, *p, *parent);
        Journal().clear();
        runtime.Frame(0.02f);
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "start:waiting"), 1);
    }
    // A component that arrives while others wait starts too.
    scene->Find("parent/waiting")->SetActive(false);
    for (int frame = 0; frame < 5; ++frame) runtime.Frame(0.02f);
    scene->Find("other")->AddComponent<Probe>()->label = "added";
    Journal().clear();
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"start:added"}));
}

// A disabled component waits behind one that starts in the same frame and before one on an inactive
// object that is disabled too: enabling it is noticed however the waiting list closed up.
TEST_F(RuntimeFixture, AComponentEnabledLaterStartsWhateverStartedBesideIt) {
    auto panel = std::make_unique<GameObject>("panel");
    panel->AddComponent<Probe>()->label = "ready";
    Probe* disabled = panel->AddComponent<Probe>();
    disabled->label = "disabled";
    disabled->enabled = false;
    scene->Adopt(std::move(panel));
    auto sleeping = std::make_unique<GameObject>("sleeping");
    sleeping->SetActive(false);
    Probe* asleep = sleeping->AddComponent<Probe>();
    asleep->label = "sleeping";
    asleep->enabled = false;
    scene->Adopt(std::move(sleeping));
    for (int frame = 0; frame < 5; ++frame) runtime.Frame(0.02f);
    Journal().clear();
    disabled->enabled = true;
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"start:disabled"}));
}

TEST_F(RuntimeFixture, DestroyIsDeferredToTheEndOfTheFrameAndHarmlessTwice) {
    Probe* parent = MakeProbe("parent");
    Probe* child = MakeProbe("child", parent->transform());
    Handle<Probe> hp(parent), hc(child);
    Handle<GameObject> hgo(child->gameObject());
    runtime.Frame(0.02f);
    Journal().clear();
    scene->Destroy(parent->gameObject());
    scene->Destroy(parent->gameObject());
    EXPECT_TRUE(hp);  // still there until the frame ends
    EXPECT_TRUE(scene->IsDestroyPending(parent->gameObject()));
    runtime.Frame(0.02f);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hgo);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"destroy:parent", "destroy:child"}));
    EXPECT_EQ(scene->Find("parent"), nullptr);
}

TEST_F(RuntimeFixture, RemovingOneComponentLeavesTheObject) {
    Probe* p = MakeProbe("solo");
    GameObject* go = p->gameObject();
    Probe* second = go->AddComponent<Probe>();
    second->label = "second";
    runtime.Frame(0.02f);
    go->RemoveComponent(second);
    runtime.Frame(0.02f);
    EXPECT_EQ(go->components().size(), 2u);  // transform and the first probe
    EXPECT_EQ(go->GetComponent<Probe>(), p);
}

TEST_F(RuntimeFixture, MessagesGoToTheObjectAndItsAncestors) {
    Probe* root = MakeProbe("root");
    Probe* mid = MakeProbe("mid", root->transform());
    Probe* leaf = MakeProbe("leaf", mid->transform());
    leaf->gameObject()->SendMessageUpwards("VantorDamage", 5.0f);
    mid->gameObject()->SendMessage("VantorDamage", 2.0f);
    leaf->gameObject()->SendMessageUpwards("NoSuchMessage", 1.0f);  // no receiver needed
    EXPECT_EQ(leaf->damage, 5);
    EXPECT_EQ(mid->damage, 7);
    EXPECT_EQ(root->damage, 5);
}

TEST_F(RuntimeFixture, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
    Probe* root = MakeProbe("original");
    Probe* child = MakeProbe("part", root->transform());
    Probe* outsider = MakeProbe("outsider");
    root->peer = child;
    root->anchor = child->transform();
    child->target = root->gameObject();
    child->peer = outsider;  // points out of the tree: stays as it is
    root->transform()->SetPosition({1, 2, 3});
    GameObject* copy = scene->Instantiate(*root->gameObject(), Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0));
    auto* copyRoot = copy->GetComponent<Probe>();
    auto* copyChild = copy->FindChild("part")->GetComponent<Probe>();
    ASSERT_NE(copyRoot, root);
    EXPECT_EQ(copyRoot->peer.get(), copyChild);
    EXPECT_EQ(copyRoot->anchor.get(), copyChild->transform());
    EXPECT_EQ(copyChild->target.get(), copy);
    EXPECT_EQ(copyChild->peer.get(), outsider);
    EXPECT_EQ(copy->transform().position(), Vector3(10, 0, 0));
    EXPECT_EQ(root->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(RuntimeFixture, RoutinesWaitOnTheGameClockAndStopWithTheirOwner) {
    Probe* p = MakeProbe("owner");
    std::vector<std::string> steps;
    p->StartCoroutine(Sequence(steps));
    EXPECT_EQ(steps, std::vector<std::string>{"begin"});  // runs at once to its first wait
    runtime.Frame(0.02f);
    EXPECT_EQ(steps.back(), "next-frame");
    for (int i = 0; i < 4; ++i) runtime.Frame(0.02f);
    EXPECT_EQ(steps.back(), "next-frame");  // 0.08 s of the 0.1 s wait
    runtime.Frame(0.02f);
    EXPECT_EQ(steps.back(), "end-of-frame");  // the wait ends after Update, end of frame follows
    EXPECT_EQ(RoutineScheduler::Instance().count(), 0);

    std::vector<std::string> nested;
    p->StartCoroutine(Outer(nested));
    runtime.RunFor(0.1f);
    EXPECT_EQ(nested, (std::vector<std::string>{"inner", "inner-done", "outer-done"}));

    std::vector<std::string> cut;
    p->StartCoroutine(Sequence(cut));
    scene->Destroy(p->gameObject());
    runtime.RunFor(0.5f);
    EXPECT_EQ(cut, std::vector<std::string>{"begin"});
    EXPECT_EQ(RoutineScheduler::Instance().count(), 0);
}

TEST_F(RuntimeFixture, TimeScaleZeroStopsFixedStepsAndGameTimeWaits) {
    Probe* p = MakeProbe("clock");
    bool done = false;
    auto wait = [&]() -> Routine {
        co_await WaitForSeconds{0.05f};
        done = true;
    };
    runtime.Frame(0.02f);
    p->StartCoroutine(wait());
    Time::timeScale = 0;
    int fixedBefore = p->fixedUpdates;
    for (int i = 0; i < 20; ++i) runtime.Frame(0.02f);
    EXPECT_EQ(p->fixedUpdates, fixedBefore);
    EXPECT_FALSE(done);
    EXPECT_GT(p->updates, 20);  // frames still run
    Time::timeScale = 1;
    runtime.RunFor(0.06f);
    EXPECT_TRUE(done);
}

TEST_F(RuntimeFixture, FixedStepsCatchUpAtMostMaximumDeltaTimePerFrame) {
    Probe* p = MakeProbe("catchup");
    runtime.Frame(0.02f);
    int before = p->fixedUpdates;
    runtime.Frame(0.1f);
    EXPECT_EQ(p->fixedUpdates - before, 5);
    before = p->fixedUpdates;
    Time::maximumDeltaTime = 0.1f;
    runtime.Frame(2.0f);  // a long stall
    EXPECT_EQ(p->fixedUpdates - before, 5);
    EXPECT_NEAR(Time::time(), 0.22f, 1e-5f);
}

TEST_F(RuntimeFixture, HandlesOfDestroyedObjectsNeverResolveToANewOne) {
    Probe* p = MakeProbe("first");
    Handle<Probe> stale(p);
    scene->Destroy(p->gameObject());
    runtime.Frame(0.02f);
    Probe* q = MakeProbe("second");  // may reuse the freed slot
    EXPECT_FALSE(stale);
    EXPECT_NE(stale.get(), q);
}

// Each pass leaves out the components without its hook once it has met them; components that arrive later,
// also after a removal freed a place, still hear every hook they have, in order of arrival.
TEST_F(RuntimeFixture, StepHooksReachLateArrivalsInOrderOfArrival) {
    GameObject* first = scene->CreateGameObject("first");
    first->AddComponent<Ticker>()->label = "a";
    runtime.Frame(0.02f);
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"u:a", "l:a", "u:a", "l:a"}));

    first->AddComponent<FixedTicker>()->label = "b";
    Ticker* c = scene->CreateGameObject("second")->AddComponent<Ticker>();
    c->label = "c";
    Journal().clear();
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"f:b", "u:a", "u:c", "l:a", "l:c"}));

    c->gameObject()->RemoveComponent(c);
    runtime.Frame(0.02f);
    Journal().clear();
    first->AddComponent<Ticker>()->label = "d";
    runtime.Frame(0.02f);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"f:b", "u:a", "u:d", "l:a", "l:d"}));
}

// Lookups by type give what dynamic_cast gives, for exact types, bases and a second base, asked again
// once the answers are remembered.
TEST_F(RuntimeFixture, ComponentLookupsByTypeAgreeWithDynamicCast) {
    std::vector<Component*> parts;
    std::vector<GameObject*> objects;
    auto add = [&](Component* c) {
        parts.push_back(c);
        objects.push_back(c->gameObject());
    };
    add(scene->CreateGameObject("ticker")->AddComponent<Ticker>());
    add(scene->CreateGameObject("fixed")->AddComponent<FixedTicker>());
    add(scene->CreateGameObject("tagged")->AddComponent<TaggedTicker>());
    add(scene->CreateGameObject("probe")->AddComponent<Probe>());
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(objects[i]->name);
            EXPECT_EQ(objects[i]->GetComponent<Ticker>(), dynamic_cast<Ticker*>(parts[i]));
            EXPECT_EQ(objects[i]->GetComponent<FixedTicker>(), dynamic_cast<FixedTicker*>(parts[i]));
            EXPECT_EQ(objects[i]->GetComponent<TaggedTicker>(), dynamic_cast<TaggedTicker*>(parts[i]));
            EXPECT_EQ(objects[i]->GetComponent<Tagged>(), dynamic_cast<Tagged*>(parts[i]));
            EXPECT_EQ(objects[i]->GetComponent<Component>(), &objects[i]->transform());
            EXPECT_EQ(objects[i]->GetComponent<Transform>(), &objects[i]->transform());
        }
    }
    EXPECT_EQ(objects[2]->GetComponent<Tagged>()->tag, 7);
}
