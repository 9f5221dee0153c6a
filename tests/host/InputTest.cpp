/*
 * Exercises the process-wide Input state: bindings loaded from YAML, fed device events, scripted
 * axes and presses, and timelines played against the clock. The usual path is to feed an event,
 * advance a Runtime by a frame of chosen length, and then read axes and buttons, because bound
 * controls are worked out during the frame; scripted axes and plain key reads need no frame.
 * Expected values come from rate times frame length, so changing a frame length or a loop count
 * changes the numbers below it. Since Input outlives a test, the fixture resets it on both sides.
 * Tests of refused files compare the reported file, line and column as text.
 */
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

using namespace engine;

namespace {

// Input is shared by every test in the process, so keys or scripted axes left by one would leak
// into the next. Timelines are locals of the test bodies and are already destroyed when TearDown
// runs, so the pointer is cleared there before the reset.
struct InputFixture : ::testing::Test {
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        Input::SetTimeline(nullptr);
        Input::Reset();
    }
};

// Serves bindings as well as timelines. The path depends only on the process id, so each call
// overwrites the file of the call before: load a file before writing the next. The temporary
// stream closes at the end of its statement, so the text is on disk when the path is returned.
std::string WriteTimeline(const std::string& text) {
    std::string path = ::testing::TempDir() + "timeline-" + std::to_string(::getpid()) + ".yaml";
    std::ofstream(path) << text;
    return path;
}

}  // namespace

// No file is loaded here, so these names have to be bound after the fixture's Reset alone.
// Renaming one in the default bindings breaks this test before it silently breaks a control.
TEST_F(InputFixture, BindingsFileNamesEveryAxisAndButtonTheToolkitReads) {
    for (const char* axis : {"Pitch", "Roll", "Rudder", "Throttle", "Collective", "Propeller"})
        EXPECT_TRUE(Input::IsAxisBound(axis)) << axis;
    for (const char* b : {"Start Engine", "Stop Engine", "Parking Brake", "Actuate Gear", "LightSwitch", "Fire",
                          "Target Up", "Target Down", "Target Lock", "Weapon Select"})
        EXPECT_TRUE(Input::IsButtonBound(b)) << b;
}

TEST_F(InputFixture, KeyboardAxesRampAndButtonsReportPressedOnce) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    Input::FeedKey("d", true);
    runtime.Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Roll"), 0.2f, 1e-5f);  // sensitivity 2 per second
    EXPECT_EQ(Input::GetAxisRaw("Roll"), 1.0f);
    // At 2 per second a whole second would carry 0.2 on to 2.2, so the exact 1 also checks the
    // clamp.
    runtime.Frame(1.0f);
    EXPECT_EQ(Input::GetAxis("Roll"), 1.0f);
    Input::FeedKey("d", false);
    // Release and opposite press fall between the same two frames. Starting from 1, a ramp without
    // snap would read 1 - 2 * 0.1 = 0.8; with snap it starts from 0 and reads -0.2.
    Input::FeedKey("a", true);  // snap: reversing goes through zero at once
    runtime.Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Roll"), -0.2f, 1e-5f);

    // Motions fed between two frames add up: x is 30 + 10 = 40 and y is -10 + 0 = -10, each scaled
    // by 0.1. The wheel's 2 becomes 0.2 by the same factor.
    Input::FeedMouseMotion({30, -10});
    Input::FeedMouseMotion({10, 0});
    Input::FeedMouseWheel(2);
    runtime.Frame(0.02f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4.0f);  // 40 px at 0.1, unclamped
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.2f);
    runtime.Frame(0.02f);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);  // motion belongs to one frame

    // Three frames tell the edges from the level: down is true in the first frame only, the button
    // itself stays true while f1 is held, and up appears in the frame after the release.
    Input::FeedKey("f1", true);
    runtime.Frame(0.02f);
    EXPECT_TRUE(Input::GetButtonDown("Start Engine"));
    EXPECT_TRUE(Input::GetButton("Start Engine"));
    runtime.Frame(0.02f);
    EXPECT_FALSE(Input::GetButtonDown("Start Engine"));
    EXPECT_TRUE(Input::GetButton("Start Engine"));
    Input::FeedKey("f1", false);
    runtime.Frame(0.02f);
    EXPECT_TRUE(Input::GetButtonUp("Start Engine"));
}

// Loading other bindings replaces the old ones at once: buttons and axes read their new keys, and a button
// the new file leaves out is no longer held by its old key.
TEST_F(InputFixture, ReloadedBindingsReplaceTheOldKeys) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    ASSERT_TRUE(Input::LoadBindings(WriteTimeline("axes:\n  Roll: {positive: [d], negative: [a]}\n"
                                                  "buttons:\n  Fire: {keys: [space]}\n  Lock: {keys: [l]}\n")));
    // These three keys are never released in this test, so whatever changes after the second load
    // comes from the bindings and not from the keys.
    Input::FeedKey("space", true);
    Input::FeedKey("l", true);
    Input::FeedKey("d", true);
    runtime.Frame(0.1f);
    EXPECT_TRUE(Input::GetButton("Fire"));
    EXPECT_TRUE(Input::GetButton("Lock"));
    EXPECT_GT(Input::GetAxis("Roll"), 0.0f);

    ASSERT_TRUE(Input::LoadBindings(WriteTimeline("axes:\n  Roll: {positive: [a], negative: [d]}\n"
                                                  "buttons:\n  Fire: {keys: [g]}\n")));
    // The held d now pulls Roll the other way, and a frame of a full second gives it time to get
    // from its positive value to the end at -1.
    runtime.Frame(1.0f);
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_FALSE(Input::GetButton("Lock"));
    EXPECT_EQ(Input::GetAxis("Roll"), -1.0f);
    // g was up when the new file was loaded, so its press is a fresh edge and must report down,
    // not just held.
    Input::FeedKey("g", true);
    runtime.Frame(0.02f);
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
}

// One name string asked for different buttons and axes in turn (its text changes, its address does not)
// reads each of them, never the one it named before.
TEST_F(InputFixture, ANameStringReusedForAnotherBindingReadsTheNewOne) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    Input::FeedKey("f1", true);
    Input::FeedKey("d", true);
    runtime.Frame(0.5f);
    // Neighbouring reads are chosen to differ: with f1 and d held, Start Engine is on and Stop
    // Engine off, Roll is above 0 and Pitch is 0. A lookup remembered by the string's address
    // alone would return the previous answer and fail.
    std::string name = "Start Engine";
    EXPECT_TRUE(Input::GetButton(name));
    name = "Stop Engine";
    EXPECT_FALSE(Input::GetButton(name));
    name = "Roll";
    EXPECT_GT(Input::GetAxis(name), 0.0f);
    name = "Pitch";
    EXPECT_EQ(Input::GetAxis(name), 0.0f);
    name = "Start Engine";
    EXPECT_TRUE(Input::GetButton(name));
}

TEST_F(InputFixture, TimelineSetsAxesWithRampsPressesButtonsAndMovesSticks) {
    // The events are deliberately not in time order (0, 1, 0.5, 0.6, 0.2), so loading or playing
    // them must not depend on their order in the file.
    std::string path = WriteTimeline(
        "events:\n"
        "  - {t: 0, axis: Collective, value: -1}\n"
        "  - {t: 1, axis: Collective, value: 1, ramp: 2}\n"
        "  - {t: 0.5, button: Start Engine}\n"
        "  - {t: 0.6, button: Fire, hold: 0.1}\n"
        "  - {t: 0.2, stick: sol, value: [0.5, -0.25]}\n");
    InputTimeline timeline;
    std::vector<std::string> problems;
    ASSERT_TRUE(timeline.Load(path, problems)) << (problems.empty() ? "" : problems[0]);
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    Input::SetTimeline(&timeline);
    int downs = 0, fireFrames = 0;
    float collectiveAt2 = 0;
    EXPECT_EQ(Input::FindStick("sol"), nullptr);
    // 200 frames of 0.02 s cover 4 s, past the end of the collective's ramp at 1 + 2 = 3 s, so the
    // final value can be compared with exactly 1.
    for (int i = 0; i < 200; ++i) {
        // Taken before the frame runs, because the frame moves the clock on while its controls are
        // those of the time it started at.
        double frameStart = Time::timeAsDouble();
        runtime.Frame(0.02f);
        downs += Input::GetButtonDown("Start Engine");
        fireFrames += Input::GetButton("Fire");
        // The summed 0.02f steps do not land exactly on 2.0, hence the small window. It is far
        // narrower than a frame, so only one frame can match.
        if (std::abs(frameStart - 2.0) < 1e-6) collectiveAt2 = Input::GetAxis("Collective");
    }
    // An event without a hold is a single press: down shows in one frame and is not repeated. The
    // Fire event holds for 0.1 s, which is 0.1 / 0.02 = 5 frames.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(fireFrames, 5);
    // At 2 s the ramp has run for 1 of its 2 seconds: -1 + 2 * 1/2 = 0. One frame early or late
    // would be off by 0.02, well outside the tolerance.
    EXPECT_NEAR(collectiveAt2, 0.0f, 1e-3f);  // half way up the ramp
    EXPECT_EQ(Input::GetAxis("Collective"), 1.0f);
    // The stick was unknown before the first frame and exists now because an event set it; a name
    // that no event uses still gives null.
    ASSERT_NE(Input::FindStick("sol"), nullptr);
    EXPECT_EQ(Input::FindStick("sol")->value, Vector2(0.5f, -0.25f));
    EXPECT_EQ(Input::FindStick("sag"), nullptr);
}

// Both bad events have to be reported from one load, so reading goes on after the first problem. A
// missing key is placed at the opening brace of its event (2:5), an unknown key at the key itself
// (3:12).
TEST_F(InputFixture, MalformedTimelineNamesFileAndLine) {
    std::string path = WriteTimeline("events:\n  - {t: 1, axis: Pitch}\n  - {t: 2, wobble: 3}\n");
    InputTimeline timeline;
    std::vector<std::string> problems;
    EXPECT_FALSE(timeline.Load(path, problems));
    ASSERT_GE(problems.size(), 2u);
    EXPECT_NE(problems[0].find(":2:5: axis event without a 'value'"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("3:12: unknown event key 'wobble'"), std::string::npos) << problems[1];
}

TEST_F(InputFixture, BadTimelinesAreRefusedWithTheLineOfEachProblemAndLoadNothing) {
    struct Case {
        const char* text;
        const char* expected;  // after "FILE:"
    };
    // Columns count from 1. A bad value is located at the value, as in 2:9 just after "t: ", a
    // repeated key at its second appearance, and a clash between keys at the event's opening
    // brace. Editing a row's text shifts its expected column.
    const Case cases[] = {
        {"5\n", "1:1: expected 'events:' with a list of events"},
        {"events: {t: 1}\n", "1:9: expected 'events:' with a list of events"},
        {"events:\n  - {t: .nan, axis: Collective, value: 1}\n", "2:9: 't' is .nan; expected 0 to 1e+06"},
        {"events:\n  - {t: 1e300, axis: Collective, value: 1}\n", "2:9: 't' is 1e300; expected 0 to 1e+06"},
        {"events:\n  - {t: -2, axis: Collective, value: 1}\n", "2:9: 't' is -2; expected 0 to 1e+06"},
        {"events:\n  - {t: soon, button: Fire}\n", "2:9: expected a number for 't', found 'soon'"},
        {"events:\n  - {t: 1, axis: Colective, value: 1}\n",
         "2:18: no axis 'Colective' in the input bindings (did you mean 'Collective'?)"},
        {"events:\n  - {t: 1, button: Start Engin}\n",
         "2:20: no button 'Start Engin' in the input bindings (did you mean 'Start Engine'?)"},
        {"events:\n  - {t: 1, axis: Collective, value: high}\n", "2:37: expected a number for 'value', found 'high'"},
        {"events:\n  - {t: 1, axis: Collective, value: 3}\n", "2:37: 'value' is 3; expected -1 to 1"},
        {"events:\n  - {t: 1, axis: Collective, value: 1, ramp: .inf}\n", "2:46: 'ramp' is .inf; expected 0 to 1e+06"},
        {"events:\n  - {t: 1, button: Fire, hold: -1}\n", "2:32: 'hold' is -1; expected 0 to 1e+06"},
        {"events:\n  - {t: 1, stick: sol, value: [.nan, 0]}\n", "2:32: 'value' is .nan; expected -1 to 1"},
        {"events:\n  - {t: 1, axis: Collective, button: Fire, value: 1}\n",
         "2:5: event has more than one of axis, button and stick"},
        {"events:\n  - {t: 1, t: 2, button: Fire}\n", "2:12: duplicate key 't'"},
        {"events:\n  - {t: 1, button: Fire}\n---\nevents: []\n", "a second YAML document; a file holds one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = WriteTimeline(c.text);
        InputTimeline timeline;
        std::vector<std::string> problems;
        EXPECT_FALSE(timeline.Load(path, problems));
        // Refusal is all or nothing: a timeline with a problem keeps no events, so a half-read
        // script can't be played.
        EXPECT_TRUE(timeline.events().empty());
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        std::string expected = c.expected;
        // Rows that start with a position have a colon before their first space and get the path
        // put in front, so "1:1: expected" becomes "FILE:1:1: expected". The row about a second
        // document has no colon, so find gives npos, the test is false and the text is searched
        // for as it stands.
        if (expected.find(':') < expected.find(' ')) expected = path + ":" + expected;
        EXPECT_NE(all.find(expected), std::string::npos) << all;
    }
    std::vector<std::string> problems;
    InputTimeline timeline;
    // A directory can be named but not read as a timeline. There is no line to point at, so the
    // position is 0:0, and it must be the only problem.
    EXPECT_FALSE(timeline.Load(::testing::TempDir(), problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(":0:0: is a directory, not a file"), std::string::npos) << problems[0];
}

TEST_F(InputFixture, BadBindingsAreLocatedProblemsNotAborts) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The rows go from a wrong top level down to a single setting. In the last one the second
    // Pitch is the one reported, at 3:3, instead of quietly replacing the first.
    const Case cases[] = {
        {"- a\n- b\n", "1:1: expected bindings: a mapping with 'axes' and 'buttons'"},
        {"axes: [Pitch]\n", "1:7: expected a map of axis names to their bindings"},
        {"axes:\n  Pitch: 5\n", "2:10: axis 'Pitch' needs a map of settings"},
        {"axes:\n  Pitch: {sensitivity: .nan}\n", "2:24: expected a number from 0 to 1000"},
        {"buttons:\n  Fire: [space]\n", "2:9: button 'Fire' needs a map of settings"},
        {"axes:\n  Pitch: {positive: [w]}\n  Pitch: {positive: [s]}\n", "3:3: duplicate key 'Pitch'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string path = WriteTimeline(c.text);
        std::vector<std::string> problems;
        // Passing a list makes the loader hand its problems back to the caller, and the false
        // result alone tells that the file was refused.
        EXPECT_FALSE(Input::LoadBindings(path, &problems));
        std::string all;
        for (const std::string& p : problems) all += p + "\n";
        EXPECT_NE(all.find(path + ":" + c.expected), std::string::npos) << all;
    }
}

namespace {

// Records, in every fixed step, the step's time and the scripted axis it reads.
class AxisRecorder : public Component {
public:
    std::vector<std::pair<double, float>> samples;
    void FixedUpdate() override { samples.emplace_back(Time::timeAsDouble(), Input::GetAxis("Collective")); }
};

}  // namespace

// A fixed step reads the scripted controls of its own time: with frames shorter or longer than the step, each
// step sees the ramp where it stands at that step's time, never where the frame has already got to.
TEST_F(InputFixture, FixedStepsReadTheTimelineAtTheirOwnTime) {
    std::string path = WriteTimeline("events:\n  - {t: 0, axis: Collective, value: -1}\n"
                                     "  - {t: 0.5, axis: Collective, value: 1, ramp: 1}\n");
    InputTimeline timeline;
    std::vector<std::string> problems;
    ASSERT_TRUE(timeline.Load(path, problems));
    // The first frame length is shorter than a fixed step, so some frames run no step; the second
    // is longer, so some run more than one; the third is the plain 0.02 s.
    for (float frame : {1 / 144.0f, 1 / 30.0f, 0.02f}) {
        SCOPED_TRACE(frame);
        Input::Reset();
        // A new Runtime has to start the clock at zero again. If it did not, the loop up to 2 s
        // would end at once on the second pass and the sample count would fail.
        Runtime runtime;
        Scene* scene = runtime.SetScene(std::make_unique<Scene>("input"));
        AxisRecorder* recorder = scene->CreateGameObject("Recorder")->AddComponent<AxisRecorder>();
        Input::SetTimeline(&timeline);
        while (Time::timeAsDouble() < 2) runtime.Frame(frame);
        // Without a minimum count the loop below would pass on an empty recording.
        ASSERT_GT(recorder->samples.size(), 90u);
        for (const auto& [t, value] : recorder->samples) {
            // The ramp climbs from -1 at 0.5 s to 1 at 1.5 s, two units per second: t = 1 gives -1
            // + 2 * 0.5 = 0, and t = 1.8 gives 1.6, cut to 1. Reading even one 1/144 s frame too
            // far ahead would be wrong by about 0.014, which the tolerance catches.
            const double expected = t <= 0.5 ? -1 : std::min(1.0, -1 + 2 * (t - 0.5));
            ASSERT_NEAR(value, expected, 1e-4) << "step at " << t;
        }
    }
}

TEST_F(InputFixture, KeysAreNamedAsSdlReportsThemInAnyCase) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    // The window feeds SDL's names; the toolkit asks for "C", "R"; bindings say "PageUp".
    Input::FeedKey("PageUp", true);
    Input::FeedKey("c", true);
    runtime.Frame(0.1f);
    // The lever rests at -1 with no key held, so any rise above that proves the fed name reached
    // the binding.
    EXPECT_GT(Input::GetAxis("Throttle"), -1.0f) << "the throttle binding hears the key SDL calls PageUp";
    EXPECT_TRUE(Input::GetKey("C"));
    EXPECT_TRUE(Input::GetKey("c"));
    // Guards against matching that is too loose: another key with a similar name must not read as
    // held.
    EXPECT_FALSE(Input::GetKey("PageDown"));
}

// Throttle and collective are levers: closed and down at the start, moved by keys at their rate, never
// pulled back and never snapped to the middle when the key direction reverses.
TEST_F(InputFixture, LeversHoldTheirPositionAndStartClosedAndDown) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    runtime.Frame(0.02f);
    EXPECT_EQ(Input::GetAxis("Throttle"), -1.0f);
    EXPECT_EQ(Input::GetAxis("Collective"), -1.0f);
    EXPECT_EQ(Input::GetAxisRaw("Collective"), -1.0f);

    Input::FeedKey("Left Shift", true);
    // 50 frames of 0.02 s at 0.5 per second move the lever by 0.5, from -1 to -0.5.
    for (int i = 0; i < 50; ++i) runtime.Frame(0.02f);  // 1 s at 0.5 per second
    EXPECT_NEAR(Input::GetAxis("Collective"), -0.5f, 1e-4f);
    Input::FeedKey("Left Shift", false);
    for (int i = 0; i < 50; ++i) runtime.Frame(0.02f);
    EXPECT_NEAR(Input::GetAxis("Collective"), -0.5f, 1e-4f) << "released, the lever stays put";
    Input::FeedKey("Left Ctrl", true);
    for (int i = 0; i < 5; ++i) runtime.Frame(0.02f);  // a small reduction: 0.05 of travel
    EXPECT_NEAR(Input::GetAxis("Collective"), -0.55f, 1e-4f) << "reversing moves on from where it was";
    Input::FeedKey("Left Ctrl", false);
    Input::FeedKey("Left Shift", true);
    // 4 s at 0.5 per second would add 2, taking -0.55 to 1.45, so the lever has to be stopped at
    // 1.
    for (int i = 0; i < 200; ++i) runtime.Frame(0.02f);
    EXPECT_EQ(Input::GetAxis("Collective"), 1.0f) << "the lever stops at its end";
    Input::FeedKey("Left Shift", false);

    // Only the scene changes here, with no Input::Reset, so setting a scene must itself put the
    // levers back to their start.
    runtime.SetScene(std::make_unique<Scene>("again"));
    EXPECT_EQ(Input::GetAxis("Collective"), -1.0f) << "a new scene starts with the lever down";
}

TEST_F(InputFixture, GamepadTriggerSetsTheLeverAndAStickMovesItAtARate) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    // The trigger's travel 0..1 is the throttle's travel.
    struct Case {
        float trigger, lever;
    };
    // The lever is twice the trigger less one, so 0.75 gives 0.5. One frame is enough each time:
    // the trigger sets the position directly and does not ramp at the lever's key rate.
    for (Case c : {Case{0.0f, -1.0f}, Case{0.5f, 0.0f}, Case{0.75f, 0.5f}, Case{1.0f, 1.0f}}) {
        Input::FeedGamepadAxis("righttrigger", c.trigger);
        runtime.Frame(0.02f);
        EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), c.lever) << "trigger at " << c.trigger;
    }
    // A resting trigger does not undo what the keys did.
    Input::FeedGamepadAxis("righttrigger", 0.0f);
    // The trigger's return from 1 to 0 needs a frame of its own to bring the lever down to -1. The
    // key then raises it for 1 s at 0.5 per second, to -0.5.
    runtime.Frame(0.02f);
    Input::FeedKey("PageUp", true);
    for (int i = 0; i < 50; ++i) runtime.Frame(0.02f);
    Input::FeedKey("PageUp", false);
    // A frame with the key up and the trigger still at 0: if the resting trigger were applied
    // again, the lever would drop back to -1 here.
    runtime.Frame(0.02f);
    EXPECT_NEAR(Input::GetAxis("Throttle"), -0.5f, 1e-4f);

    // The collective stick (its y reads -1 pushed up) raises the lever at 0.5 per second of full
    // deflection and leaves it there when it springs back to the middle.
    Input::FeedGamepadAxis("lefty", -1.0f);
    // Half a second at 0.5 per second adds 0.25, from -1 to -0.75.
    for (int i = 0; i < 25; ++i) runtime.Frame(0.02f);
    EXPECT_NEAR(Input::GetAxis("Collective"), -0.75f, 1e-4f);
    Input::FeedGamepadAxis("lefty", 0.0f);
    for (int i = 0; i < 25; ++i) runtime.Frame(0.02f);
    EXPECT_NEAR(Input::GetAxis("Collective"), -0.75f, 1e-4f);
}

TEST_F(InputFixture, BindingsWithUnknownNamesOrMisplacedSettingsAreRefusedWithTheirLine) {
    struct Case {
        const char* binding;
        const char* problem;
    };
    // A name inside a list is located at that name (2:21), a misplaced or bad setting at its
    // value: in the gravity row, column 56 is the 3. The leading colon joins each text to the
    // path.
    const Case cases[] = {
        {"axes:\n  Roll: {positive: [right arrow]}\n", ":2:21: unknown key 'right arrow'"},
        {"axes:\n  Roll: {positive: [D], gamepadAxis: rightstick}\n", ":2:38: unknown gamepad axis 'rightstick'"},
        {"buttons:\n  Fire: {keys: [Space], mouse: [wheel]}\n", ":2:33: unknown mouse button 'wheel'"},
        {"axes:\n  Throttle: {positive: [PageUp], lever: true, gravity: 3}\n", ":2:56: a lever holds its position: 'gravity'"},
        {"axes:\n  Roll: {positive: [D], start: 0}\n", ":2:32: 'start' applies to levers only"},
        {"axes:\n  Throttle: {positive: [PageUp], lever: true, start: 2}\n", ":2:54: expected a number from -1 to 1"},
        {"axes:\n  Roll: {positive: [D], sensitivity: fast}\n", ":2:38: expected a number from 0 to 1000"},
        {"axes:\n  Roll: {positive: [D], snap: sometimes}\n", ":2:31: expected true or false"},
    };
    for (const Case& c : cases) {
        std::string path = WriteTimeline(c.binding);
        std::vector<std::string> problems;
        EXPECT_FALSE(Input::LoadBindings(path, &problems)) << c.binding;
        // One mistake must give one problem, so a refused setting can't set off further reports.
        ASSERT_EQ(problems.size(), 1u) << c.binding;
        EXPECT_NE(problems[0].find(path + c.problem), std::string::npos) << problems[0];
    }
    // The bindings file in the source tree has to pass the same strict checks.
    EXPECT_TRUE(Input::LoadBindings(std::string(VANTOR_SOURCE_DIR) + "/assets/input.yaml"));
}

// Lookups are remembered, absent names included: an axis scripted, a button pressed or a key fed after its
// name was first read, a reload and a reset are all read afresh, through an InputName as through a string.
TEST_F(InputFixture, RememberedLookupsFollowWhatChangesAfterTheFirstRead) {
    Runtime runtime;
    runtime.SetScene(std::make_unique<Scene>("input"));
    ASSERT_TRUE(Input::LoadBindings(WriteTimeline("axes:\n  Roll: {positive: [d], negative: [a]}\n"
                                                  "buttons:\n  Fire: {keys: [space]}\n")));
    // Late is in neither the axes nor the buttons loaded above, so its first read remembers an
    // absent name. The InputName objects and the strings are kept for the whole test, so later
    // reads can meet entries remembered from earlier ones.
    const InputName roll{"Roll"}, fire{"Fire"}, late{"Late"};
    const std::string rollText = "Roll", lateText = "Late", keyText = "x";
    EXPECT_EQ(Input::GetAxis(roll), 0.0f);
    EXPECT_EQ(Input::GetAxis(rollText), 0.0f);
    Input::SetAxis("Roll", 0.5f);
    EXPECT_EQ(Input::GetAxis(roll), 0.5f);
    EXPECT_EQ(Input::GetAxis(rollText), 0.5f);
    Input::ClearScriptedAxis("Roll");
    EXPECT_EQ(Input::GetAxis(roll), 0.0f);
    EXPECT_EQ(Input::GetAxis(rollText), 0.0f);

    EXPECT_FALSE(Input::GetButton(late));
    EXPECT_FALSE(Input::GetButton(lateText));
    // The press creates a button that was looked up and not found just before. It shows only after
    // the next frame, while the scripted axis above was readable at once.
    Input::PressButton("Late");
    runtime.Frame(0.02f);
    EXPECT_TRUE(Input::GetButtonDown(late));
    EXPECT_TRUE(Input::GetButtonDown(lateText));

    // Some key is now down while x has never been fed, so the read of x is of an absent key and
    // not of an empty keyboard.
    Input::FeedKey("d", true);
    EXPECT_FALSE(Input::GetKey(keyText));
    Input::FeedKey("x", true);
    EXPECT_TRUE(Input::GetKey(keyText));

    // d and x are still held from above. x now fires, and d pulls Roll to -1, so an entry
    // remembered from the old file would give wrong answers for both.
    ASSERT_TRUE(Input::LoadBindings(WriteTimeline("axes:\n  Roll: {positive: [a], negative: [d]}\n"
                                                  "buttons:\n  Fire: {keys: [x]}\n")));
    runtime.Frame(1.0f);
    EXPECT_TRUE(Input::GetButton(fire));
    EXPECT_EQ(Input::GetAxis(roll), -1.0f);

    // After a reset the remembered entries belong to a state that is gone (the sanitizer run would see a read).
    Input::Reset();
    ASSERT_TRUE(Input::LoadBindings(WriteTimeline("axes:\n  Roll: {positive: [d], negative: [a]}\n"
                                                  "buttons:\n  Fire: {keys: [space]}\n")));
    // Neither d nor x is fed again after the reset, so a value other than rest would have to come
    // from the earlier state.
    EXPECT_EQ(Input::GetAxis(roll), 0.0f);
    EXPECT_FALSE(Input::GetButton(fire));
    EXPECT_FALSE(Input::GetKey(keyText));
}

// Frames in which nothing is held and nothing moves are passed over; whatever source starts holding
// something after such a stretch must still be read in the next frame, the gamepad's axes included.
TEST_F(InputFixture, AnInputArrivingAfterQuietFramesIsReadInTheNextFrame) {
    struct Case {
        const char* source;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"press", [] { Input::PressButton("Fire"); }},
        {"press held for a while", [] { Input::PressButton("Fire", 1); }},
        {"key", [] { Input::FeedKey("space", true); }},
        {"gamepad button", [] { Input::FeedGamepadButton("a", true); }},
        {"mouse button", [] { Input::FeedMouse({10, 10}, 0, true); }},
        {"gamepad trigger", [] { Input::FeedGamepadAxis("righttrigger", 1); }},
    };
    for (const Case& c : cases) {
        Input::Reset();
        Runtime runtime;
        runtime.SetScene(std::make_unique<Scene>("input"));
        // Five frames with nothing held let the skipping of quiet frames set in before the input
        // arrives.
        for (int i = 0; i < 5; ++i) runtime.Frame(0.02f);
        ASSERT_FALSE(Input::GetButton("Fire")) << c.source;
        // Kept to show that an input bound to Fire leaves the throttle where it was.
        const float throttle = Input::GetAxis("Throttle");
        c.apply();
        runtime.Frame(0.02f);
        // The trigger is the one source that drives an axis instead of Fire. Its full travel must
        // put the lever at 1 in a single frame.
        if (std::string(c.source) == "gamepad trigger") {
            EXPECT_EQ(Input::GetAxis("Throttle"), 1.0f) << "from " << throttle;
        } else {
            EXPECT_TRUE(Input::GetButtonDown("Fire")) << c.source;
            EXPECT_EQ(Input::GetAxis("Throttle"), throttle) << c.source;
        }
    }
}
