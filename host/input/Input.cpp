#include "host/input/Input.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <list>
#include <map>
#include <set>

#include "host/assets/AssetDatabase.h"
#include "host/input/EventListFile.h"
#include "host/input/InputTimeline.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"

namespace engine {
namespace {

struct AxisBinding {
    std::vector<std::string> positive, negative;  // keys
    std::string gamepadAxis;
    std::string mouseAxis;  // "x", "y", "wheel" or empty
    float sensitivity = 3, gravity = 3, dead = 0.001f;
    bool snap = true, invert = false;
};

struct ButtonBinding {
    std::vector<std::string> keys, gamepad, mouse;
};

struct State {
    bool bindingsLoaded = false;
    std::map<std::string, AxisBinding> axes;
    std::map<std::string, ButtonBinding> buttons;
    std::map<std::string, float> smoothed;
    std::map<std::string, float> scripted;
    struct KeyState {
        bool down = false, prev = false;
    };
    std::map<std::string, KeyState> keys;
    std::map<std::string, float> padAxes;
    std::map<std::string, bool> pad;
    std::map<std::string, double> holdUntil;
    std::set<std::string> pressNow, pressQueued;
    struct ButtonState {
        bool held = false, prev = false;
    };
    std::map<std::string, ButtonState> buttonStates;
    std::set<std::string> warned;
    std::list<OnScreenStick> sticks;  // a list keeps stick addresses stable
    std::vector<Touch> touches;
    Vector2 mouse;
    Vector2 mouseMotion, mouseMotionNext;
    float wheel = 0, wheelNext = 0;
    bool mouseButtons[3] = {false, false, false};
    const InputTimeline* timeline = nullptr;
    double time = 0;
    bool firstFrame = true;
};

State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool stateRegistered = HostState::RegisterState(&S);

void EnsureBindings() {
    State& s = S();
    if (s.bindingsLoaded) return;
    s.bindingsLoaded = true;
    std::string path = AssetDatabase::Instance().root() + "/input.yaml";
    if (std::filesystem::exists(path)) {
        std::vector<std::string> problems;
        if (!Input::LoadBindings(path, &problems))
            for (const std::string& p : problems) Log::Error(p);
    }
}

bool AnyKey(const std::vector<std::string>& keys) {
    State& s = S();
    for (const std::string& k : keys)
        if (auto it = s.keys.find(k); it != s.keys.end() && it->second.down) return true;
    return false;
}

bool ButtonRaw(const std::string& name, double now) {
    State& s = S();
    if (s.pressNow.count(name)) return true;
    // A microsecond of slack so a hold of n frames lasts n frames whatever the float sums.
    if (auto it = s.holdUntil.find(name); it != s.holdUntil.end() && now < it->second - 1e-6) return true;
    auto b = s.buttons.find(name);
    if (b == s.buttons.end()) return false;
    if (AnyKey(b->second.keys)) return true;
    for (const std::string& g : b->second.gamepad)
        if (auto it = s.pad.find(g); it != s.pad.end() && it->second) return true;
    for (const std::string& m : b->second.mouse) {
        int i = m == "left" ? 0 : (m == "right" ? 1 : (m == "middle" ? 2 : -1));
        if (i >= 0 && s.mouseButtons[i]) return true;
    }
    return false;
}

void WarnUnknown(const std::string& kind, const std::string& name) {
    State& s = S();
    if (s.warned.insert(kind + name).second) Log::Warning("Input " + kind + " '" + name + "' is not bound in input.yaml");
}

std::vector<std::string> Strings(const YAML::Node& n) {
    std::vector<std::string> out;
    if (!n) return out;
    if (n.IsScalar()) out.push_back(n.Scalar());
    else if (n.IsSequence())
        for (const auto& e : n) out.push_back(e.Scalar());
    return out;
}

}  // namespace

bool Input::LoadBindings(const std::string& fullPath, std::vector<std::string>* problems) {
    State& s = S();
    s.bindingsLoaded = true;
    auto report = [&](const YAML::Node& n, const std::string& msg) {
        if (problems)
            problems->push_back(fullPath + ":" + std::to_string(n.Mark().line + 1) + ":" +
                                std::to_string(n.Mark().column + 1) + ": " + msg);
    };
    YAML::Node doc;
    try {
        doc = YAML::LoadFile(fullPath);
    } catch (const YAML::Exception& e) {
        if (problems)
            problems->push_back(fullPath + ":" + std::to_string(e.mark.line + 1) + ":" +
                                std::to_string(e.mark.column + 1) + ": " + e.msg);
        return false;
    }
    size_t before = problems ? problems->size() : 0;
    s.axes.clear();
    s.buttons.clear();
    static const std::set<std::string> axisKeys = {"positive", "negative", "gamepadAxis", "mouseAxis", "sensitivity",
                                                   "gravity",  "dead",     "snap",        "invert"};
    static const std::set<std::string> buttonKeys = {"keys", "gamepad", "mouse"};
    const YAML::Node axes = doc["axes"];
    const YAML::Node buttons = doc["buttons"];
    for (auto it = axes.begin(); axes && it != axes.end(); ++it) {
        AxisBinding a;
        const YAML::Node b = it->second;
        for (auto f = b.begin(); f != b.end(); ++f)
            if (!axisKeys.count(f->first.Scalar())) report(f->first, "unknown axis setting '" + f->first.Scalar() + "'");
        try {
            a.positive = Strings(b["positive"]);
            a.negative = Strings(b["negative"]);
            if (b["gamepadAxis"]) a.gamepadAxis = b["gamepadAxis"].Scalar();
            if (b["mouseAxis"]) {
                a.mouseAxis = b["mouseAxis"].Scalar();
                if (a.mouseAxis != "x" && a.mouseAxis != "y" && a.mouseAxis != "wheel")
                    report(b["mouseAxis"], "mouseAxis must be x, y or wheel");
            }
            if (b["sensitivity"]) a.sensitivity = b["sensitivity"].as<float>();
            if (b["gravity"]) a.gravity = b["gravity"].as<float>();
            if (b["dead"]) a.dead = b["dead"].as<float>();
            if (b["snap"]) a.snap = b["snap"].as<bool>();
            if (b["invert"]) a.invert = b["invert"].as<bool>();
        } catch (const YAML::Exception& e) {
            report(b, "bad value in axis '" + it->first.Scalar() + "': " + e.msg);
        }
        s.axes[it->first.Scalar()] = a;
        s.smoothed[it->first.Scalar()] = 0.0f;
    }
    for (auto it = buttons.begin(); buttons && it != buttons.end(); ++it) {
        ButtonBinding bb;
        const YAML::Node b = it->second;
        for (auto f = b.begin(); f != b.end(); ++f)
            if (!buttonKeys.count(f->first.Scalar()))
                report(f->first, "unknown button setting '" + f->first.Scalar() + "'");
        bb.keys = Strings(b["keys"]);
        bb.gamepad = Strings(b["gamepad"]);
        bb.mouse = Strings(b["mouse"]);
        s.buttons[it->first.Scalar()] = bb;
        s.buttonStates[it->first.Scalar()];
    }
    return !problems || problems->size() == before;
}

bool Input::IsAxisBound(const std::string& axis) {
    EnsureBindings();
    return S().axes.count(axis) > 0;
}

bool Input::IsButtonBound(const std::string& button) {
    EnsureBindings();
    return S().buttons.count(button) > 0;
}

// Keyboard direction of an axis: -1, 0 or 1.
static float KeyTarget(const AxisBinding& b) {
    float v = (AnyKey(b.positive) ? 1.0f : 0.0f) - (AnyKey(b.negative) ? 1.0f : 0.0f);
    return b.invert ? -v : v;
}

static float PadValue(const AxisBinding& b) {
    auto p = S().padAxes.find(b.gamepadAxis);
    if (p == S().padAxes.end() || std::fabs(p->second) < b.dead) return 0.0f;
    return b.invert ? -p->second : p->second;
}

// A scripted value wins; otherwise the stronger of keyboard (raw or smoothed) and gamepad.
static float ReadAxis(const std::string& axis, bool raw) {
    EnsureBindings();
    State& s = S();
    if (auto it = s.scripted.find(axis); it != s.scripted.end()) return it->second;
    auto b = s.axes.find(axis);
    if (b == s.axes.end()) {
        WarnUnknown("axis", axis);
        return 0;
    }
    if (!b->second.mouseAxis.empty()) {
        const std::string& m = b->second.mouseAxis;
        float v = m == "x" ? s.mouseMotion.x : (m == "y" ? s.mouseMotion.y : s.wheel);
        return v * b->second.sensitivity * (b->second.invert ? -1.0f : 1.0f);
    }
    float keys = raw ? KeyTarget(b->second) : s.smoothed[axis];
    float pad = PadValue(b->second);
    return std::clamp(std::fabs(pad) > std::fabs(keys) ? pad : keys, -1.0f, 1.0f);
}

float Input::GetAxisRaw(const std::string& axis) { return ReadAxis(axis, true); }
float Input::GetAxis(const std::string& axis) { return ReadAxis(axis, false); }

static const State::ButtonState* FindButton(const std::string& button) {
    EnsureBindings();
    State& s = S();
    auto it = s.buttonStates.find(button);
    if (it == s.buttonStates.end()) {
        WarnUnknown("button", button);
        return nullptr;
    }
    return &it->second;
}

bool Input::GetButton(const std::string& button) {
    const State::ButtonState* b = FindButton(button);
    return b && b->held;
}

bool Input::GetButtonDown(const std::string& button) {
    const State::ButtonState* b = FindButton(button);
    return b && b->held && !b->prev;
}

bool Input::GetButtonUp(const std::string& button) {
    const State::ButtonState* b = FindButton(button);
    return b && !b->held && b->prev;
}

bool Input::GetKey(const std::string& key) {
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.down;
}

bool Input::GetKeyDown(const std::string& key) {
    auto it = S().keys.find(key);
    return it != S().keys.end() && it->second.down && !it->second.prev;
}
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
Vector3 Input::mousePosition() { return {S().mouse.x, S().mouse.y, 0}; }
bool Input::GetMouseButton(int button) { return button >= 0 && button < 3 && S().mouseButtons[button]; }

OnScreenStick* Input::FindStick(const std::string& name) {
    for (OnScreenStick& st : S().sticks)
        if (st.name == name) return &st;
    return nullptr;
}

OnScreenStick* Input::AddStick(const std::string& name) {
    if (OnScreenStick* st = FindStick(name)) return st;
    S().sticks.push_back(OnScreenStick{name, {}});
    return &S().sticks.back();
}

void Input::RemoveStick(const std::string& name) {
    S().sticks.remove_if([&](const OnScreenStick& st) { return st.name == name; });
}

void Input::SetAxis(const std::string& axis, float value) { S().scripted[axis] = std::clamp(value, -1.0f, 1.0f); }
void Input::ClearScriptedAxis(const std::string& axis) { S().scripted.erase(axis); }

void Input::PressButton(const std::string& button, float holdSeconds) {
    State& s = S();
    s.pressQueued.insert(button);
    s.buttonStates[button];
    if (holdSeconds > 0) s.holdUntil[button] = s.time + holdSeconds;
}

void Input::SetTimeline(const InputTimeline* timeline) {
    S().timeline = timeline;
    S().firstFrame = true;
}

void Input::FeedKey(const std::string& key, bool down) { S().keys[key].down = down; }
void Input::FeedGamepadAxis(const std::string& axis, float value) { S().padAxes[axis] = value; }
void Input::FeedGamepadButton(const std::string& button, bool down) { S().pad[button] = down; }
void Input::FeedMouse(Vector2 position, int button, bool down) {
    S().mouse = position;
    if (button >= 0 && button < 3) S().mouseButtons[button] = down;
}
void Input::FeedMouseMotion(Vector2 delta) { S().mouseMotionNext += delta; }
void Input::FeedMouseWheel(float steps) { S().wheelNext += steps; }
void Input::FeedTouches(const std::vector<Touch>& touches) { S().touches = touches; }

void Input::NewFrame(double time, float realSeconds) {
    EnsureBindings();
    State& s = S();
    double previous = s.time;
    float dt = std::max(0.0f, realSeconds);
    s.time = time;
    if (s.timeline) s.timeline->Apply(previous, time, s.firstFrame);
    s.firstFrame = false;
    s.mouseMotion = s.mouseMotionNext;
    s.mouseMotionNext = {};
    s.wheel = s.wheelNext;
    s.wheelNext = 0;
    // Presses queued since the last frame count in this one.
    std::swap(s.pressNow, s.pressQueued);
    s.pressQueued.clear();
    for (auto& [name, b] : s.axes) {
        float target = KeyTarget(b);
        float& v = s.smoothed[name];
        if (target != 0) {
            if (b.snap && v * target < 0) v = 0;
            v = std::clamp(v + target * b.sensitivity * dt, -1.0f, 1.0f);
            if ((target > 0 && v > target) || (target < 0 && v < target)) v = target;
        } else {
            float fall = b.gravity * dt;
            v = std::fabs(v) <= fall ? 0.0f : v - (v > 0 ? fall : -fall);
        }
    }
    for (auto& [name, b] : s.buttonStates) {
        b.prev = b.held;
        b.held = ButtonRaw(name, time);
    }
}

void Input::EndFrame() {
    for (auto& [name, k] : S().keys) k.prev = k.down;
}

void Input::Reset() {
    State& s = S();
    const InputTimeline* keepNone = nullptr;
    s = State{};
    s.timeline = keepNone;
}

// ---- timeline ----

bool InputTimeline::Load(const std::string& fullPath, std::vector<std::string>& problems) {
    events_.clear();
    static const std::set<std::string> keys = {"t", "axis", "button", "stick", "value", "ramp", "hold"};
    bool clean = ReadEventList(fullPath, keys, "{t: ..., axis|button|stick: ...}", problems,
                               [&](const YAML::Node& e, double t, const EventProblemReporter& report) {
        InputEvent ev;
        ev.time = t;
        try {
            if (e["axis"]) {
                ev.kind = InputEvent::Kind::Axis;
                ev.name = e["axis"].Scalar();
                if (!e["value"]) {
                    report(e, "axis event without a 'value'");
                    return;
                }
                ev.value = std::clamp(e["value"].as<float>(), -1.0f, 1.0f);
                if (e["ramp"]) ev.ramp = std::max(0.0f, e["ramp"].as<float>());
            } else if (e["button"]) {
                ev.kind = InputEvent::Kind::Button;
                ev.name = e["button"].Scalar();
                if (e["hold"]) ev.hold = std::max(0.0f, e["hold"].as<float>());
            } else if (e["stick"]) {
                ev.kind = InputEvent::Kind::Stick;
                ev.name = e["stick"].Scalar();
                const YAML::Node& v = e["value"];
                if (!v || !v.IsSequence() || v.size() != 2) {
                    report(e, "stick event needs 'value: [x, y]'");
                    return;
                }
                ev.stick = {std::clamp(v[0].as<float>(), -1.0f, 1.0f), std::clamp(v[1].as<float>(), -1.0f, 1.0f)};
            } else {
                report(e, "event needs one of axis, button or stick");
                return;
            }
        } catch (const YAML::Exception& ex) {
            report(e, "bad event value: " + ex.msg);
            return;
        }
        events_.push_back(ev);
    });
    std::stable_sort(events_.begin(), events_.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    std::vector<InputEvent> sorted = std::move(events_);
    events_.clear();
    tracks_.clear();
    for (const InputEvent& ev : sorted) Append(ev);
    return clean;
}

void InputTimeline::Append(InputEvent ev) {
    if (!events_.empty() && ev.time < events_.back().time) ev.time = events_.back().time;
    size_t index = events_.size();
    if (ev.kind != InputEvent::Kind::Button) {
        auto t = std::find_if(tracks_.begin(), tracks_.end(),
                              [&](const Track& tr) { return tr.name == ev.name && tr.kind == ev.kind; });
        if (t == tracks_.end()) {
            tracks_.push_back(Track{ev.name, ev.kind, {}});
            t = tracks_.end() - 1;
        }
        // A ramp starts from the value the axis has reached by the events before it.
        if (ev.kind == InputEvent::Kind::Axis && !t->events.empty()) {
            const InputEvent& prev = events_[t->events.back()];
            double done = prev.ramp > 0 ? (ev.time - prev.time) / prev.ramp : 1.0;
            ev.startValue = done >= 1.0 ? prev.value
                                        : prev.startValue + (prev.value - prev.startValue) * static_cast<float>(done);
        }
        t->events.push_back(index);
    }
    events_.push_back(std::move(ev));
}

void InputTimeline::Apply(double previous, double now, bool first) const {
    constexpr double eps = 1e-9;
    for (const InputEvent& ev : events_) {
        if (ev.time > now + eps) break;
        if (ev.kind == InputEvent::Kind::Button && (first ? true : ev.time > previous + eps))
            Input::PressButton(ev.name, ev.hold);
    }
    for (const Track& track : tracks_) {
        // The track's last event at or before now.
        auto it = std::upper_bound(track.events.begin(), track.events.end(), now + eps,
                                   [&](double t, size_t index) { return t < events_[index].time; });
        if (it == track.events.begin()) continue;
        const InputEvent& ev = events_[*(it - 1)];
        if (track.kind == InputEvent::Kind::Stick) {
            Input::AddStick(ev.name)->value = ev.stick;
            continue;
        }
        float v = ev.value;
        if (ev.ramp > 0 && now < ev.time + ev.ramp)
            v = ev.startValue + (ev.value - ev.startValue) * static_cast<float>((now - ev.time) / ev.ramp);
        Input::SetAxis(ev.name, v);
    }
}

double InputTimeline::endTime() const { return events_.empty() ? 0.0 : events_.back().time; }

void InputTimeline::Shift(double seconds) {
    for (InputEvent& ev : events_) ev.time += seconds;
}

}  // namespace engine
