#pragma once
// Named axes and buttons. Bindings come from assets/input.yaml; devices (keyboard, mouse, gamepad, touch)
// feed raw state through the Feed* calls, and a scripted timeline can set axes and press buttons for
// headless runs. Values are read per frame: GetButtonDown is true in the one frame a button went down.
//
// Keys are named as SDL names them ("W", "Left Shift", "PageUp", "F1", "Space", "]"); the bindings file
// is checked when it loads, and an unknown key, gamepad or mouse name is an error naming file and line.
// Lookups by key name accept any spelling SDL resolves to the same key ("w" is "W").
//
// Keyboard axes move towards their target at `sensitivity` units per second and fall back to 0 at
// `gravity` units per second (with `snap`, reversing jumps through 0); gamepad axes read directly with
// a dead zone. Mouse axes (`mouseAxis: x | y | wheel`) read the frame's motion times `sensitivity`,
// unclamped. `invert` flips the device axis (gamepad, mouse); keys name their directions themselves.
//
// A lever axis (`lever: true`, for throttle and collective) holds its position: it starts at `start`
// (default -1, the closed end), keys move it at `sensitivity` per second and nothing pulls it back.
// A gamepad trigger's travel maps onto the lever's (released is -1) and the lever follows the trigger
// whenever it moves; with `gamepadRate`, a spring-centred stick moves the lever at that rate times its
// deflection instead. Every scene load puts the levers back to `start`.
//
// A scripted value, once set, wins over the devices for that axis.
//
//   axes:
//     Throttle:   {positive: [PageUp], negative: [PageDown], gamepadAxis: righttrigger, lever: true, sensitivity: 0.5}
//     Collective: {positive: [Left Shift], negative: [Left Ctrl], gamepadAxis: lefty, invert: true, lever: true,
//                  gamepadRate: 0.5, sensitivity: 0.5}
//     Roll:       {positive: [D, Right], negative: [A, Left], gamepadAxis: rightx, sensitivity: 2, gravity: 2}
//   buttons:
//     Start Engine: {keys: [F1], gamepad: [start]}
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/math/Vector2.h"
#include "host/math/Vector3.h"

namespace engine {

class InputRecorder;
class InputTimeline;

// One binding as the bindings file lists it, for key-hint panels. Buttons list their keys in
// `positiveKeys`.
struct BindingDescription {
    std::string name;
    bool axis = false, lever = false;
    std::vector<std::string> positiveKeys, negativeKeys, gamepad;
    std::string mouse;
};

struct Touch {
    int fingerId = 0;
    Vector2 position;  // pixels, origin bottom left
    Vector2 deltaPosition;
    enum class Phase { Began, Moved, Stationary, Ended, Canceled } phase = Phase::Began;
};

// An on-screen stick: a two-axis input vector, each axis in [-1, 1].
struct OnScreenStick {
    std::string name;
    Vector2 value;
};

// A binding name that remembers what it was found as: read through it, an axis or a button costs no search
// until the bindings, the scripted values or the set of known buttons change. A component keeps one for
// each name it reads every step; it reads exactly what the same name as a string reads.
class InputName {
public:
    explicit InputName(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    friend struct InputNameLookup;  // Input's own
    const std::string name_;
    mutable std::uint64_t generation_ = 0;  // the lookups' generation the entries below were found in
    mutable const void* entries_[2] = {nullptr, nullptr};
};

class Input {
public:
    static float GetAxis(const InputName& axis);
    static bool GetButton(const InputName& button);
    static bool GetButtonDown(const InputName& button);
    static float GetAxis(const std::string& axis);
    static float GetAxisRaw(const std::string& axis);
    static bool GetButton(const std::string& button);
    static bool GetButtonDown(const std::string& button);
    static bool GetButtonUp(const std::string& button);
    // Keys by SDL's name, in any case: "A".."Z", "0".."9", "Space", "Return", "Escape", "Up",
    // "Left Shift", "PageUp", "F1" ...
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    static int touchCount();
    static Touch GetTouch(int index);
    static Vector3 mousePosition();
    static bool GetMouseButton(int button);

    // On-screen sticks, found by name; null when no such stick exists.
    static OnScreenStick* FindStick(const std::string& name);
    static OnScreenStick* AddStick(const std::string& name);
    static void RemoveStick(const std::string& name);
    // The sticks in the order they were added; GetStick is null outside 0..stickCount()-1.
    static int stickCount();
    static const OnScreenStick* GetStick(int index);

    // Loads the bindings; problems name the file and line. True when the file is clean.
    static bool LoadBindings(const std::string& fullPath, std::vector<std::string>* problems = nullptr);
    static bool IsAxisBound(const std::string& axis);
    static bool IsButtonBound(const std::string& button);
    // The bound names, in name order (what a recording of the input covers).
    static std::vector<std::string> AxisNames();
    static std::vector<std::string> ButtonNames();
    // A mouse-motion axis (its value is motion, not a position, and is not clamped).
    static bool IsMouseAxis(const std::string& axis);
    // The loaded bindings in the file's order.
    static std::vector<BindingDescription> Bindings();
    // Every lever back to its start (closed throttle, lowered collective).
    static void ReturnLevers();

    // Scripted input (tests and headless runs).
    static void SetAxis(const std::string& axis, float value);
    static void ClearScriptedAxis(const std::string& axis);
    static void PressButton(const std::string& button, float holdSeconds = 0);
    static void SetTimeline(const InputTimeline* timeline);
    // A recorder hears every frame once its input is read (InputRecorder::Open sets itself).
    static void SetRecorder(InputRecorder* recorder);
    static InputRecorder* recorder();

    // Device feeds (the window's event loop).
    static void FeedKey(const std::string& key, bool down);
    static void FeedGamepadAxis(const std::string& axis, float value);
    static void FeedGamepadButton(const std::string& button, bool down);
    static void FeedMouse(Vector2 position, int button, bool down);
    // Relative motion in pixels (x right, y up) and wheel steps; summed until the next frame.
    static void FeedMouseMotion(Vector2 delta);
    static void FeedMouseWheel(float steps);
    static void FeedTouches(const std::vector<Touch>& touches);

    // Runtime hooks: a frame starting at game time `time` after `realSeconds` of wall time, and its end.
    static void NewFrame(double time, float realSeconds);
    // Before each fixed step, at that step's game time: a scripted timeline's axes and sticks are set to their
    // values at that time, so a fixed step reads the controls of its own time whatever the frame rate (with
    // several steps in one frame, each gets its own; a high frame rate never leads the flight by a step).
    // Presses and device state stay per frame.
    static void FixedStep(double time);
    static void EndFrame();
    // Back to no state and no bindings (a new runtime in tests).
    static void Reset();
};

}  // namespace engine
