// On-screen widgets without a window: layout by anchors, callbacks, values, pointer routing and sticks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/assets/SceneLoader.h"
#include "host/input/Input.h"
#include "host/math/Mathf.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Gui.h"
#include "host/ui/Slider.h"
#include "host/ui/Toggle.h"
#include "host/ui/TouchStick.h"
#include "host/ui/UiInput.h"
#include "host/ui/Widget.h"
#include "host/platform/Platform.h"
#include "tests/host/TestComponents.h"

using namespace engine;
using enginetest::Journal;

namespace {

// Drives widgets through the same calls a window would make and checks rectangles, values and
// callbacks. Input, UiInput, the journal and the platform resolution are shared by the whole
// process, so SetUp resets them before building the scene and its canvas; a test that skips the
// fixture has to clear what it reads. Pointer positions are in pixels with y upwards on a 1280 x
// 720 screen, where the canvas scale is 1. A press goes down, may move and comes up under one
// pointer id, and the widget that took it answers through its value, its listeners or a named
// stick.
struct UiFixture : ::testing::Test {
    Runtime runtime;
    Scene* scene = nullptr;
    Canvas* canvas = nullptr;
    void SetUp() override {
        Input::Reset();
        UiInput::Reset();
        Journal().clear();
        Platform::SetResolution(1280, 720, false);
        scene = runtime.SetScene(std::make_unique<Scene>("ui"));
        canvas = scene->CreateGameObject("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override { Input::Reset(); }
    template <class W>
    W* Make(const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Transform* parent = nullptr) {
        // Without a parent the widget hangs directly under the canvas. Later siblings lie on top
        // of earlier ones, so the order of Make calls matters to pointer tests.
        GameObject* g = scene->CreateGameObject(name, parent ? parent : canvas->transform());
        W* w = g->AddComponent<W>();
        // Equal anchors pin the widget to one point of its parent, which makes sizeDelta its full
        // size. A test that wants stretching moves one anchor afterwards.
        w->anchorMin = w->anchorMax = anchor;
        w->anchoredPosition = position;
        w->sizeDelta = size;
        return w;
    }
};

}  // namespace

TEST_F(UiFixture, AnchorsPinCornersAndStretchAcrossScreens) {
    auto* corner = Make<Widget>("TopRight", {1, 1}, {-20, -20}, {200, 100});
    corner->pivot = {1, 1};
    auto* bar = Make<Widget>("Bar", {0, 0}, {0, 0}, {0, 40});
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};

    // The anchor is at (1280, 720) and the offset puts the pivot, here the top-right corner, at
    // (1260, 700). Taking off 200 by 100 gives (1060, 600).
    EXPECT_EQ(corner->ScreenRect({1280, 720}), (Rect{1060, 600, 200, 100}));
    // Anchors 0 and 1 across the width add the parent's 1280 to a sizeDelta of 0, while the height
    // stays at its own 40.
    EXPECT_EQ(bar->ScreenRect({1280, 720}), (Rect{0, 0, 1280, 40}));

    // A phone held upright: the corner stays in the corner, the bar spans the width, sizes scale.
    Vector2 phone{720, 1560};
    float s = canvas->ScaleFactor(phone);
    // The scale blends the width and height ratios in logarithms, half and half, which is their
    // geometric mean: the square root of 0.5625 x 2.1667, about 1.104.
    EXPECT_NEAR(s, std::exp2(0.5f * (std::log2(720.0f / 1280) + std::log2(1560.0f / 720))), 1e-5f);
    Rect c = corner->ScreenRect(phone);
    // Offsets scale along with sizes, so the margin to the edge is about 22 pixels instead of 20.
    EXPECT_NEAR(c.x + c.width, 720 - 20 * s, 1e-3f);
    EXPECT_NEAR(c.y + c.height, 1560 - 20 * s, 1e-3f);
    EXPECT_NEAR(c.width, 200 * s, 1e-3f);
    Rect b = bar->ScreenRect(phone);
    EXPECT_NEAR(b.width, 720, 1e-3f);
    EXPECT_NEAR(b.height, 40 * s, 1e-3f);

    canvas->matchWidthOrHeight = 1;  // match height: a 1440-high screen doubles everything
    EXPECT_FLOAT_EQ(canvas->ScaleFactor({2560, 1440}), 2);
}

TEST_F(UiFixture, ChildWidgetsLayOutInsideTheirParent) {
    auto* panel = Make<Widget>("Panel", {0.5f, 0.5f}, {0, 0}, {400, 200});
    auto* child = Make<Widget>("Child", {0, 0}, {10, 10}, {50, 20}, panel->transform());
    child->pivot = {0, 0};
    // The pivot is the middle unless set: (640, 360) less half of 400 by 200.
    EXPECT_EQ(panel->ScreenRect({1280, 720}), (Rect{440, 260, 400, 200}));
    // The child's anchor is the panel's lower-left corner, so its offset of 10 counts from (440,
    // 260) and not from the screen's corner.
    EXPECT_EQ(child->ScreenRect({1280, 720}), (Rect{450, 270, 50, 20}));
}

// A needle on a turned dial: its screen angle sums the widgets' turns up to the canvas (the canvas's own
// object, here inside a turned aircraft, does not count), and setting it keeps the layout rectangle.
TEST_F(UiFixture, ScreenAnglesAddUpThroughTurnedParents) {
    GameObject* aircraft = scene->CreateGameObject("Aircraft");
    // The roll of 25 degrees is there to show up as an error if the canvas's own parents were
    // counted.
    aircraft->transform().SetLocalRotation(Quaternion::Euler(0, 40, 25));
    canvas->transform()->SetParent(&aircraft->transform(), false);
    auto* dial = Make<Widget>("Dial", {0.5f, 0.5f}, {0, 0}, {100, 100});
    dial->transform()->SetLocalEulerAngles({0, 0, 30});
    auto* needle = Make<Widget>("Needle", {0.5f, 0.5f}, {0, 0}, {4, 40}, dial->transform());
    const Rect before = needle->ScreenRect({1280, 720});
    needle->SetScreenAngle(-45);
    // Euler angles may come back as 315 instead of -45. Taking the difference from 0 makes both
    // forms compare equal.
    EXPECT_NEAR(Mathf::DeltaAngle(0, needle->ScreenAngle()), -45, 1e-3);
    // The dial already contributes 30, so the needle's own turn has to be -45 - 30 = -75.
    EXPECT_NEAR(Mathf::DeltaAngle(0, needle->transform()->localEulerAngles().z), -75, 1e-3);
    // The layout rectangle ignores rotation, so turning a needle must not move or resize it.
    EXPECT_EQ(needle->ScreenRect({1280, 720}), before);
    dial->transform()->SetLocalEulerAngles({0, 0, 0});
    // Setting the screen angle stores a local turn once. When the dial goes back to 0 the needle
    // turns with it and reads -75, not the -45 asked for earlier.
    EXPECT_NEAR(Mathf::DeltaAngle(0, needle->ScreenAngle()), -75, 1e-3);
}

// The angles of the widgets above a needle are kept between reads while they stay put; every set must
// still give exactly the rotation worked out from the transforms as they are, whatever turned since.
TEST_F(UiFixture, ANeedleSetAfterItsDialTurnedUsesTheDialsNewTurn) {
    auto* dial = Make<Widget>("Dial", {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto* needle = Make<Widget>("Needle", {0.5f, 0.5f}, {0, 0}, {4, 40}, dial->transform());
    // Works out the expected rotation from the transforms alone: the needle keeps its own x and y
    // turn, and z is the wanted angle less the dial's. It reads the needle's present rotation, so
    // it has to run before SetScreenAngle changes it.
    const auto fresh = [&](float degrees) {
        const Vector3 own = needle->transform()->localRotation().eulerAngles();
        const float above = dial->transform()->localRotation().eulerAngles().z;
        return Quaternion::Euler(own.x, own.y, degrees - above).normalized();
    };
    needle->transform()->SetLocalEulerAngles({10, 0, 0});  // a tilt the needle keeps
    struct Step {
        float dialTurn, degrees;
    };
    // The steps cover a repeat with nothing changed, a new angle under a still dial, and a turned
    // dial under an unchanged angle. The needle's own z should come out as -75, -75, -10, 80, 20
    // and 20.
    for (const Step& s : {Step{30, -45}, Step{30, -45}, Step{30, 20}, Step{-60, 20}, Step{0, 20}, Step{0, 20}}) {
        dial->transform()->SetLocalEulerAngles({0, 0, s.dialTurn});
        const Quaternion expected = fresh(s.degrees);
        needle->SetScreenAngle(s.degrees);
        // Compared exactly, so a result taken from kept angles must match the fresh one bit for
        // bit.
        EXPECT_EQ(needle->transform()->localRotation(), expected) << s.dialTurn << " " << s.degrees;
        EXPECT_NEAR(Mathf::DeltaAngle(s.degrees, needle->ScreenAngle()), 0, 1e-3);
    }
}

// The widgets found above a needle are kept while the tree stays as it is; a widget gained or lost on the
// way up, or a needle moved elsewhere, must count at the next set. A needle that someone else turned
// since its last set is turned again even when asked for the same angle.
TEST_F(UiFixture, ANeedleFindsTheWidgetsAboveItAgainWhenTheTreeChanges) {
    auto* dial = Make<Widget>("Dial", {0.5f, 0.5f}, {0, 0}, {100, 100});
    dial->transform()->SetLocalEulerAngles({0, 0, 30});
    GameObject* hub = scene->CreateGameObject("Hub", dial->transform());
    hub->transform().SetLocalEulerAngles({0, 0, 15});  // no widget yet: its turn does not count
    auto* needle = Make<Widget>("Needle", {0.5f, 0.5f}, {0, 0}, {4, 40}, &hub->transform());
    const auto localZ = [&] { return Mathf::DeltaAngle(0, needle->transform()->localEulerAngles().z); };
    needle->SetScreenAngle(20);
    // Just the dial's 30 counts: 20 - 30 = -10.
    EXPECT_NEAR(localZ(), -10, 1e-3);

    Widget* hubWidget = hub->AddComponent<Widget>();
    needle->SetScreenAngle(20);
    // The same object now carries a widget, so its 15 joins the sum: 20 - 30 - 15 = -25. No
    // transform moved in between, so watching transforms alone would miss this.
    EXPECT_NEAR(localZ(), -25, 1e-3);
    EXPECT_NEAR(Mathf::DeltaAngle(20, needle->ScreenAngle()), 0, 1e-3);

    scene->Destroy(hubWidget);
    // Destroy takes effect at the flush. Without it the widget could still be found above the
    // needle.
    scene->FlushDestroyed();
    needle->SetScreenAngle(20);
    EXPECT_NEAR(localZ(), -10, 1e-3);

    // False keeps the local turn instead of the world one. Nothing turned is left between needle
    // and canvas, so the local angle must equal the screen angle.
    needle->transform()->SetParent(canvas->transform(), false);
    needle->SetScreenAngle(20);
    EXPECT_NEAR(localZ(), 20, 1e-3);

    needle->transform()->SetLocalEulerAngles({0, 0, 90});  // turned by someone else
    // The request is the same 20 as last time, so skipping the work on an unchanged request would
    // leave the needle at 90.
    needle->SetScreenAngle(20);
    EXPECT_EQ(needle->transform()->localRotation(), Quaternion::Euler(0, 0, 20).normalized());
}

TEST_F(UiFixture, ButtonClickCallsAReflectedOperationByName) {
    GameObject* menu = scene->CreateGameObject("Menu");
    auto* probe = menu->AddComponent<enginetest::Probe>();
    probe->label = "menu";
    auto* button = Make<Button>("Play", {0.5f, 0.5f}, {0, 0}, {200, 60});
    // This call names its target object, component and operation and leaves the argument empty. It
    // runs beside the listener added in code.
    button->onClick.calls.push_back(UiCall{menu, "Probe", "Ping", "", UiCall::ArgumentType::Auto});
    int heard = 0;
    button->onClick.AddListener([&](const Value&) { ++heard; });

    EXPECT_TRUE(UiInput::PointerDown(UiInput::kMouse, {640, 360}));
    EXPECT_TRUE(button->pressed());
    // The release is a little off the press but still inside the button, which spans 540 to 740 by
    // 330 to 390, so it counts as a click.
    UiInput::PointerUp(UiInput::kMouse, {650, 365});
    // The probe wakes inside AddComponent, before its label is set, which is why the first entry
    // has no name.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"awake:", "ping:menu"}));
    EXPECT_EQ(heard, 1);

    // Released outside: no click. Not interactable or hidden: no click either.
    UiInput::PointerDown(UiInput::kMouse, {640, 360});
    UiInput::PointerUp(UiInput::kMouse, {10, 10});
    button->interactable = false;
    // Click called from code obeys the interactable flag as well, not just clicks from a pointer.
    button->Click();
    button->interactable = true;
    button->gameObject()->SetActive(false);
    button->Click();
    EXPECT_EQ(heard, 1);
}

TEST_F(UiFixture, CallsWithUnknownOperationsOrTargetsLogAndDoNothing) {
    GameObject* menu = scene->CreateGameObject("Menu");
    menu->AddComponent<enginetest::Probe>();
    auto* button = Make<Button>("Broken", {0.5f, 0.5f}, {0, 0}, {200, 60});
    // An empty component name leaves the choice of component open, but nothing on the object
    // offers this operation.
    button->onClick.calls.push_back(UiCall{menu, "", "Pong", "", UiCall::ArgumentType::Auto});
    button->onClick.calls.push_back(UiCall{nullptr, "", "Ping", "", UiCall::ArgumentType::Auto});
    // Ping does exist on the probe. Naming a component the object lacks must fail instead of
    // falling back to another one.
    button->onClick.calls.push_back(UiCall{menu, "Camera", "Ping", "", UiCall::ArgumentType::Auto});
    LogCapture log;
    button->Click();
    // One error for each of the three calls: a bad call does not stop those after it. The message
    // carries the widget's path so that the broken entry can be found in a scene.
    EXPECT_EQ(log.Count(LogLevel::Error, "Widget 'Canvas/Broken'"), 3);
    EXPECT_EQ(log.Count(LogLevel::Error, "no operation 'Pong'"), 1);
    // Waking has already written to the journal, so the last entry is examined instead of
    // expecting an empty list.
    EXPECT_TRUE(Journal().empty() || Journal().back() != "ping:");
}

TEST(UiCallArgument, WrittenArgumentsAreReadByKindAndEmptyOnesPassTheEventValue) {
    using A = UiCall::ArgumentType;
    UiCall c;
    c.argument = "3";
    // The event value passed in is empty, so the result can come just from the written text.
    EXPECT_EQ(c.ArgumentFor({}).AsInt(), 3);
    c.argument = "0.25";
    EXPECT_FLOAT_EQ(c.ArgumentFor({}).AsFloat(), 0.25f);
    c.argument = "true";
    EXPECT_TRUE(c.ArgumentFor({}).AsBool());
    c.argument = "city";
    EXPECT_EQ(c.ArgumentFor({}).AsString(), "city");
    c.argument = "12";
    // Naming a kind overrides the guess: left on Auto, 12 would be read as a number.
    c.argumentType = A::String;
    EXPECT_EQ(c.ArgumentFor({}).AsString(), "12");
    c.argumentType = A::Float;
    EXPECT_FLOAT_EQ(c.ArgumentFor({}).AsFloat(), 12.0f);
    c.argument.clear();
    c.argumentType = A::Auto;
    // With nothing written, the value from the event goes through, which is how a slider can hand
    // its position to an operation.
    EXPECT_FLOAT_EQ(c.ArgumentFor(Value(0.7f)).AsFloat(), 0.7f);
}

TEST_F(UiFixture, SliderClampsRoundsAndNotifiesOncePerChange) {
    auto* slider = Make<Slider>("Volume", {0.5f, 0.5f}, {0, 0}, {400, 40});
    slider->minValue = 0;
    slider->maxValue = 100;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](const Value& v) { heard.push_back(v.AsFloat()); });
    slider->SetValue(150);
    // The first call is clamped from 150 to 100. The second ends at the same value and must stay
    // silent.
    slider->SetValue(150);
    EXPECT_FLOAT_EQ(slider->value, 100);
    slider->wholeNumbers = true;
    slider->SetValue(42.6f);
    slider->SetValueWithoutNotify(10);
    // 42.6 is rounded to 43 before listeners hear it, and the silent set to 10 does not appear.
    EXPECT_EQ(heard, (std::vector<float>{100, 43}));
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.1f);

    // Dragging from the left end to a quarter of its length.
    UiInput::PointerDown(7, {440, 360});
    UiInput::PointerMove(7, {540, 360});
    // The slider spans x from 440 to 840, so 540 is 100 / 400 of the way: a quarter of 0 to 100.
    EXPECT_FLOAT_EQ(slider->value, 25);
    UiInput::PointerMove(7, {2000, 360});  // held pointers keep the slider even outside it
    EXPECT_FLOAT_EQ(slider->value, 100);
    UiInput::PointerUp(7, {2000, 360});
}

TEST_F(UiFixture, ToggleFlipsOnClickAndNotifiesOnChange) {
    auto* toggle = Make<Toggle>("Ambient", {0.5f, 0.5f}, {0, 0}, {60, 60});
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](const Value& v) { heard.push_back(v.AsBool()); });
    UiInput::PointerDown(UiInput::kMouse, {640, 360});
    UiInput::PointerUp(UiInput::kMouse, {640, 360});
    // The click has already switched it on, so this call changes nothing and is not heard.
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->isOn);
}

TEST_F(UiFixture, DropdownKeepsItsIndexInTheListAndChoosesFromItsOpenList) {
    auto* list = Make<Dropdown>("Quality", {0.5f, 0.5f}, {0, 0}, {300, 40});
    list->AddOptions({"Low", "Medium", "High"});
    std::vector<int> heard;
    list->onValueChanged.AddListener([&](const Value& v) { heard.push_back(v.AsInt()); });
    // An index past the end is held at the last option: 7 becomes 2 with three options.
    list->SetValue(7);
    EXPECT_EQ(list->value, 2);
    EXPECT_EQ(list->captionText(), "High");
    list->SetValue(2);
    EXPECT_EQ(heard, (std::vector<int>{2}));

    // Open it, then pick the second row below the header (header spans y 340..380).
    UiInput::PointerDown(UiInput::kMouse, {640, 360});
    UiInput::PointerUp(UiInput::kMouse, {640, 360});
    EXPECT_TRUE(list->expanded());
    // With y upwards the list hangs below 340 in rows as high as the header. The first row takes
    // 300 to 340 and the second 260 to 300, so 280 is the middle of the second.
    UiInput::PointerDown(UiInput::kMouse, {640, 340 - 40 - 20});
    UiInput::PointerUp(UiInput::kMouse, {640, 340 - 40 - 20});
    EXPECT_FALSE(list->expanded());
    EXPECT_EQ(list->value, 1);
    // A click elsewhere closes an open list without choosing.
    list->Show();
    // The press alone closes the list, with no release needed.
    UiInput::PointerDown(UiInput::kMouse, {10, 700});
    EXPECT_FALSE(list->expanded());
    EXPECT_EQ(heard, (std::vector<int>{2, 1}));

    list->ClearOptions();
    // An emptied list falls back to index 0, which names no option, so the caption has to cope
    // with an index that has no entry.
    EXPECT_EQ(list->value, 0);
    EXPECT_EQ(list->captionText(), "");
}

TEST_F(UiFixture, TheTopmostWidgetTakesThePress) {
    auto* under = Make<Button>("Under", {0.5f, 0.5f}, {0, 0}, {200, 60});
    // Both buttons cover the same rectangle, so just their order under the canvas decides which
    // one is hit.
    auto* over = Make<Button>("Over", {0.5f, 0.5f}, {0, 0}, {200, 60});
    int underClicks = 0, overClicks = 0;
    under->onClick.AddListener([&](const Value&) { ++underClicks; });
    over->onClick.AddListener([&](const Value&) { ++overClicks; });
    UiInput::PointerDown(UiInput::kMouse, {640, 360});
    UiInput::PointerUp(UiInput::kMouse, {640, 360});
    EXPECT_EQ(overClicks, 1);
    // A hidden widget lets the press through to the one beneath it.
    over->gameObject()->SetActive(false);
    UiInput::PointerDown(UiInput::kMouse, {640, 360});
    UiInput::PointerUp(UiInput::kMouse, {640, 360});
    EXPECT_EQ(underClicks, 1);
    // The return value tells the caller whether a widget took the press.
    EXPECT_FALSE(UiInput::PointerDown(UiInput::kMouse, {5, 5}));  // nothing there
}

TEST_F(UiFixture, TwoFingersDriveTheTwoNamedSticksAtOnce) {
    auto* left = Make<TouchStick>("Left", {0, 0}, {160, 160}, {200, 200});
    left->stickName = "sag";
    auto* right = Make<TouchStick>("Right", {1, 0}, {-160, 160}, {200, 200});
    right->stickName = "sol";
    runtime.Frame(0.02f);  // names set from code register at Start
    ASSERT_NE(Input::FindStick("sol"), nullptr);
    ASSERT_NE(Input::FindStick("sag"), nullptr);

    // Each pointer id holds the stick it pressed. The centres are (160, 160) and (1280 - 160,
    // 160), and the radius is half of the 200 size.
    UiInput::PointerDown(1, {160, 160});
    UiInput::PointerDown(2, {1120, 160});
    // 50 pixels up over a radius of 100 gives 0.5.
    UiInput::PointerMove(1, {160, 210});    // half way up
    // 280 pixels over a radius of 100 would be 2.8, which is limited to 1.
    UiInput::PointerMove(2, {1400, 160});   // far right: held at the rim
    EXPECT_EQ(Input::FindStick("sag")->value, Vector2(0, 0.5f));
    EXPECT_EQ(Input::FindStick("sol")->value, Vector2(1, 0));
    EXPECT_EQ(right->value(), Vector2(1, 0));
    // Letting go centres the stick that this finger held and leaves the other finger's stick where
    // it is.
    UiInput::PointerUp(2, {1400, 160});
    EXPECT_EQ(Input::FindStick("sol")->value, Vector2(0, 0));
    EXPECT_EQ(Input::FindStick("sag")->value, Vector2(0, 0.5f));
    // Nobody touching: scripted input may set the stick, and the widget leaves it alone.
    UiInput::PointerUp(1, {160, 210});
    Input::FindStick("sag")->value = {0.3f, -0.2f};
    // Several frames pass so that a widget writing its own value on update would be caught
    // overwriting the scripted one.
    runtime.RunFor(0.1f);
    EXPECT_EQ(left->value(), Vector2(0.3f, -0.2f));
}

TEST_F(UiFixture, ImmediateModeCommandsLastOneFrame) {
    runtime.Frame(0.02f);
    Gui::Label({10, 10, 200, 30}, "Altitude", 18);
    Gui::DrawTexture({0, 0, 64, 64}, "builtin/checker");
    // This must stop the test on failure, because the next lines index both entries.
    ASSERT_EQ(Gui::commands().size(), 2u);
    EXPECT_EQ(Gui::commands()[0].text, "Altitude");
    EXPECT_EQ(Gui::commands()[1].kind, GuiCommand::Kind::Texture);
    // Commands stay readable after they are issued and are dropped by the next frame, so a caller
    // has to issue them again for each frame it wants them shown.
    runtime.Frame(0.02f);
    EXPECT_TRUE(Gui::commands().empty());
}

TEST(UiSceneFile, WidgetsAndTheirCallsLoadFromAScene) {
    std::string dir = std::filesystem::temp_directory_path() / "vantor-ui-test";
    std::filesystem::create_directories(dir);
    {
        // The block closes the file before the loader reads it.
        std::ofstream f(dir + "/menu.yaml");
        f << "scene: menu\n"
             "objects:\n"
             "  - name: Logic\n"
             "    components: [{type: Probe, label: logic}]\n"
             "  - name: Canvas\n"
             "    components: [{type: Canvas, referenceResolution: [1280, 720]}]\n"
             "    children:\n"
             "      - name: Start\n"
             "        components:\n"
             "          - type: Button\n"
             "            anchorMin: [0.5, 0]\n"
             "            anchorMax: [0.5, 0]\n"
             "            sizeDelta: [240, 80]\n"
             "            label: Start\n"
             "            onClick: [{target: Logic, operation: Ping}]\n"
             "      - name: Music\n"
             "        components: [{type: Slider, maxValue: 2, value: 5}]\n";
    }
    SceneLoadResult r = SceneLoader::LoadScene(dir + "/menu.yaml");
    std::string problems;
    for (const auto& p : r.problems) problems += p.ToString() + "\n";
    ASSERT_TRUE(r.ok()) << problems;
    // The fixture is not used here, so entries left by earlier tests are cleared by hand, before
    // the scene wakes its components.
    Journal().clear();
    Runtime runtime;
    Scene* scene = runtime.SetScene(SceneLoader::Instantiate(std::move(r)));
    auto* start = scene->Find("Canvas/Start")->GetComponent<Button>();
    start->Click();
    // Waking the probe writes an entry too, so the last one is what the click produced.
    EXPECT_EQ(Journal().back(), "ping:logic");
    // The file asks for 5 with a maximum of 2.
    EXPECT_FLOAT_EQ(scene->Find("Canvas/Music")->GetComponent<Slider>()->value, 2);  // clamped on waking
    // A copy of the canvas calls the same (outside) target.
    GameObject* copy = scene->Instantiate(*scene->Find("Canvas"));
    copy->FindChild("Start")->GetComponent<Button>()->Click();
    EXPECT_EQ(Journal().back(), "ping:logic");
    std::filesystem::remove_all(dir);
}
