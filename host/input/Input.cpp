#include "host/input/Input.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <set>
#include <sstream>

#include "host/assets/AssetDatabase.h"
#include "host/assets/YamlFile.h"
#include "host/assets/YamlMapValues.h"
#include "host/input/EventListFile.h"
#include "host/input/InputRecorder.h"
#include "host/input/InputTimeline.h"
#include "host/input/KeyNames.h"
#include "host/math/SameBits.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"

namespace engine {
namespace {

struct AxisBinding {
    std::vector<std::string> positive, negative;  // keys, by SDL's names
    std::string gamepadAxis;
    std::string mouseAxis;  // "x", "y", "wheel" or empty
    float sensitivity = 3, gravity = 3, dead = 0.001f;
    bool snap = true, invert = false;
    // A lever holds its position: it starts at `start`, keys move it, nothing pulls it back.
    bool lever = false;
    float start = -1;
    float gamepadRate = 0;  // > 0: the gamepad axis moves the lever at this rate per unit deflection
    float lastPad = std::nanf("");  // the gamepad value the lever last followed
    float* smoothed = nullptr;  // its entry in State::smoothed (map entries stay put until a reset)
};

struct ButtonBinding {
    std::vector<std::string> keys, gamepad, mouse;
};

// Map entries found by name, remembered by the address of the caller's name string: components ask for
// the same few constant names every step. A remembered answer is checked against the name it was found
// for, so a string that changed, or another at a reused address, is looked up afresh. An absent name is
// remembered too (most axes are not scripted), so whoever adds an entry to the map or erases one clears
// the cache. Names longer than a slot holds are looked up every time.
template <class Value> class NameCache {
public:
    template <class Map> Value* Find(Map& map, const std::string& name) {
        Slot& slot = slots_[(reinterpret_cast<std::uintptr_t>(&name) >> 5) % slots_.size()];
        if (slot.caller == &name && slot.size == name.size() && std::memcmp(slot.name, name.data(), slot.size) == 0)
            return slot.value;
        auto it = map.find(name);
        Value* value = it == map.end() ? nullptr : &it->second;
        if (name.size() <= sizeof slot.name) {
            slot.caller = &name;
            slot.size = name.size();
            std::memcpy(slot.name, name.data(), slot.size);
            slot.value = value;
        }
        return value;
    }
    void Clear() { slots_ = {}; }

private:
    struct Slot {
        const std::string* caller = nullptr;
        Value* value = nullptr;
        size_t size = 0;
        char name[32] = {};
    };
    std::array<Slot, 16> slots_{};
};

// Lookup generations come from one process-wide count, so no two input states ever share one (several
// simulations in one process each swap in their own): an InputName never takes another state's entries for
// this one's.
std::uint64_t NextLookupGeneration() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

struct State {
    bool bindingsLoaded = false;
    std::map<std::string, AxisBinding> axes;
    std::map<std::string, ButtonBinding> buttons;
    std::vector<std::pair<std::string, bool>> order;  // binding names as the file lists them; true for axes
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
        const ButtonBinding* binding = nullptr;  // its entry in `buttons`; null while the name is unbound
    };
    std::map<std::string, ButtonState> buttonStates;
    // Renewed whenever an entry is added to or erased from axes, buttonStates or scripted, so an InputName
    // knows when what it found may be stale. Never 0, where an InputName starts.
    std::uint64_t lookupGeneration = NextLookupGeneration();
    NameCache<AxisBinding> axisLookups;
    NameCache<ButtonState> buttonLookups;
    NameCache<float> scriptedLookups;
    NameCache<KeyState> keyLookups;  // by SDL's spelling (the entries of canonicalKeys)
    NameCache<std::string> canonicalLookups;
    // Unbound names already warned about. An aircraft asks for its names every step: looking one up must
    // not build a string.
    std::set<std::string> warnedAxes, warnedButtons;
    // Key names as asked for, to SDL's own spelling ("w" -> "W"), so lookups agree with the window.
    std::map<std::string, std::string, std::less<>> canonicalKeys;
    std::list<OnScreenStick> sticks;  // a list keeps stick addresses stable
    std::vector<Touch> touches;
    Vector2 mouse;
    Vector2 mouseMotion, mouseMotionNext;
    float wheel = 0, wheelNext = 0;
    bool mouseButtons[3] = {false, false, false};
    const InputTimeline* timeline = nullptr;
    InputRecorder* recorder = nullptr;
    double time = 0;
    bool firstFrame = true;
    // The last frame found no source holding anything and changed no axis or button: a frame after it
    // with still nothing held and the same frame time would change nothing either (a headless run steps
    // through thousands of such frames). Whatever sets axes or bindings from outside a frame clears it.
    bool settled = false;
    float settledSeconds = 0;
};

// Inlined: every lookup starts here, several times a step.
[[gnu::always_inline]] inline State& S() {
    static State s;
    return s;
}
[[maybe_unused]] const bool stateRegistered = HostState::RegisterState(&S);

// SDL's name of a key, or empty when SDL knows no key of that name. Case and SDL's aliases are
// accepted on the way in ("w", "pageup"); "page up" is not a name SDL knows.
std::string SdlKeyName(const std::string& name) { return KeyNames::Canonical(name); }

const std::string& CanonicalKey(const std::string& name) {
    State& s = S();
    if (const std::string* known = s.canonicalLookups.Find(s.canonicalKeys, name)) return *known;
    std::string sdl = SdlKeyName(name);
    s.canonicalLookups.Clear();
    return s.canonicalKeys.emplace(name, sdl.empty() ? name : sdl).first->second;
}

// A key's state by any spelling; null while the key has never been fed.
const State::KeyState* FindKey(const std::string& name) {
    State& s = S();
    return s.keys.empty() ? nullptr : s.keyLookups.Find(s.keys, CanonicalKey(name));
}

// The SDL key name closest to an unknown one, ignoring case, spaces and dashes; empty when none is.
std::string SuggestKey(const std::string& name) { return KeyNames::Suggest(name); }

void LoadDefaultBindings(State& s) {
    s.bindingsLoaded = true;
    std::string path = AssetDatabase::Instance().root() + "/input.yaml";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::vector<std::string> problems;
        if (!Input::LoadBindings(path, &problems))
            for (const std::string& p : problems) Log::Error(p);
    }
}

// The bindings file is read at the first lookup; after that a lookup pays one test.
inline void EnsureBindings() {
    State& s = S();
    if (!s.bindingsLoaded) LoadDefaultBindings(s);
}

bool AnyKey(const State& s, const std::vector<std::string>& keys) {
    if (s.keys.empty()) return false;  // no key fed yet (a headless run)
    for (const std::string& k : keys)
        if (auto it = s.keys.find(k); it != s.keys.end() && it->second.down) return true;
    return false;
}

bool ButtonRaw(const std::string& name, const ButtonBinding* binding, double now) {
    State& s = S();
    // Each source is searched only when it holds anything: in most frames none does.
    if (!s.pressNow.empty() && s.pressNow.count(name)) return true;
    // A microsecond of slack so a hold of n frames lasts n frames whatever the float sums.
    if (!s.holdUntil.empty())
        if (auto it = s.holdUntil.find(name); it != s.holdUntil.end() && now < it->second - 1e-6) return true;
    if (!binding) return false;
    if (AnyKey(s, binding->keys)) return true;
    if (!s.pad.empty())
        for (const std::string& g : binding->gamepad)
            if (auto it = s.pad.find(g); it != s.pad.end() && it->second) return true;
    if (!s.mouseButtons[0] && !s.mouseButtons[1] && !s.mouseButtons[2]) return false;
    for (const std::string& m : binding->mouse) {
        int i = m == "left" ? 0 : (m == "right" ? 1 : (m == "middle" ? 2 : -1));
        if (i >= 0 && s.mouseButtons[i]) return true;
    }
    return false;
}

void WarnUnknown(std::set<std::string>& warned, const char* kind, const std::string& name) {
    if (warned.count(name)) return;
    warned.insert(name);
    Log::Warning(std::string("Input ") + kind + " '" + name + "' is not bound in input.yaml");
}

// A new or reloaded scene starts cold and dark: closed throttle, collective down.
[[maybe_unused]] const bool leversReturn = [] {
    Runtime::AddSceneLoadedHook([](Scene&) { Input::ReturnLevers(); });
    return true;
}();

}  // namespace

bool Input::LoadBindings(const std::string& fullPath, std::vector<std::string>* problems) {
    State& s = S();
    s.bindingsLoaded = true;
    s.settled = false;
    auto report = [&](const YAML::Node& n, const std::string& msg) {
        if (problems)
            problems->push_back(fullPath + ":" + std::to_string(n.Mark().line + 1) + ":" +
                                std::to_string(n.Mark().column + 1) + ": " + msg);
    };
    YAML::Node doc;
    std::vector<LoadProblem> fileProblems;
    if (!YamlFile::Read(fullPath, doc, fileProblems)) {
        if (problems)
            for (const LoadProblem& p : fileProblems) problems->push_back(p.ToString());
        return false;
    }
    if (!doc.IsMap() && !doc.IsNull()) {
        report(doc, "expected bindings: a mapping with 'axes' and 'buttons'");
        return false;
    }
    bool clean = true;
    auto fail = [&](const YAML::Node& n, const std::string& msg) {
        clean = false;
        report(n, msg);
    };
    s.axes.clear();
    s.axisLookups.Clear();
    s.buttons.clear();
    s.buttonLookups.Clear();
    s.lookupGeneration = NextLookupGeneration();
    s.order.clear();
    for (auto& entry : s.buttonStates) entry.second.binding = nullptr;
    static const std::set<std::string> axisKeys = {"positive", "negative", "gamepadAxis", "mouseAxis", "sensitivity",
                                                   "gravity",  "dead",     "snap",        "invert",    "lever",
                                                   "start",    "gamepadRate"};
    static const std::set<std::string> buttonKeys = {"keys", "gamepad", "mouse"};
    // Key lists: each name must be one SDL reports, stored in SDL's spelling.
    auto keyList = [&](const YAML::Node* value) {
        std::vector<std::string> out;
        if (!value || !*value) return out;
        const YAML::Node& n = *value;
        if (!n.IsScalar() && !n.IsSequence()) {
            fail(n, "expected a key name or a list of key names");
            return out;
        }
        std::vector<YAML::Node> items;
        if (n.IsScalar()) items.push_back(n);
        else
            for (const auto& e : n) items.push_back(e);
        for (const YAML::Node& e : items) {
            std::string sdl = e.IsScalar() ? SdlKeyName(e.Scalar()) : std::string{};
            if (sdl.empty()) {
                std::string hint = e.IsScalar() ? SuggestKey(e.Scalar()) : std::string{};
                fail(e, "unknown key '" + (e.IsScalar() ? e.Scalar() : std::string{"?"}) + "'" +
                            (hint.empty() ? " (key names are SDL's: W, Left Shift, PageUp, F1, Space ...)"
                                          : "; did you mean '" + hint + "'?"));
                continue;
            }
            out.push_back(sdl);
        }
        return out;
    };
    // Other name lists: each entry checked, the error at the entry itself.
    auto nameList = [&](const YAML::Node* value, bool (*valid)(const std::string&), const char* what, const char* known) {
        std::vector<std::string> out;
        if (!value || !*value) return out;
        const YAML::Node& n = *value;
        std::vector<YAML::Node> items;
        if (n.IsScalar()) items.push_back(n);
        else if (n.IsSequence())
            for (const auto& e : n) items.push_back(e);
        else fail(n, std::string("expected a ") + what + " name or a list of them");
        for (const YAML::Node& e : items) {
            if (!e.IsScalar() || !valid(e.Scalar())) {
                fail(e, std::string("unknown ") + what + " '" + (e.IsScalar() ? e.Scalar() : "?") + "'" + known);
                continue;
            }
            out.push_back(e.Scalar());
        }
        return out;
    };
    auto number = [&](const YAML::Node* value, float lo, float hi, float& into) {
        if (!value || !*value) return;
        const YAML::Node& n = *value;
        float v = 0;
        if (!n.IsScalar() || !YAML::convert<float>::decode(n, v) || !std::isfinite(v) || v < lo || v > hi) {
            char range[64];
            std::snprintf(range, sizeof range, "expected a number from %g to %g", lo, hi);
            fail(n, range);
            return;
        }
        into = v;
    };
    auto flag = [&](const YAML::Node* n, bool& into) {
        if (n && *n && (!n->IsScalar() || !YAML::convert<bool>::decode(*n, into))) fail(*n, "expected true or false");
    };
    const YAML::Node axes = doc["axes"];
    const YAML::Node buttons = doc["buttons"];
    if (!doc.IsMap() || (!axes && !buttons)) fail(doc, "expected 'axes:' and 'buttons:' maps of input bindings");
    if (axes && !axes.IsMap()) fail(axes, "expected a map of axis names to their bindings");
    if (buttons && !buttons.IsMap()) fail(buttons, "expected a map of button names to their bindings");
    for (auto it = axes.begin(); axes && axes.IsMap() && it != axes.end(); ++it) {
        AxisBinding a;
        const YAML::Node b = it->second;
        const std::string name = it->first.Scalar();
        if (!b.IsMap()) {
            fail(b, "axis '" + name + "' needs a map of settings");
            continue;
        }
        for (const auto& f : b)
            if (!axisKeys.count(f.first.Scalar())) fail(f.first, "unknown axis setting '" + f.first.Scalar() + "'");
        const YamlMapValues v(b);
        a.positive = keyList(v.Find("positive"));
        a.negative = keyList(v.Find("negative"));
        if (const YAML::Node* g = v.Find("gamepadAxis"); g && *g) {
            a.gamepadAxis = g->Scalar();
            if (!KeyNames::IsGamepadAxis(a.gamepadAxis))
                fail(*g, "unknown gamepad axis '" + a.gamepadAxis +
                             "' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
        }
        if (const YAML::Node* m = v.Find("mouseAxis"); m && *m) {
            a.mouseAxis = m->Scalar();
            if (a.mouseAxis != "x" && a.mouseAxis != "y" && a.mouseAxis != "wheel")
                fail(*m, "mouseAxis must be x, y or wheel");
        }
        number(v.Find("sensitivity"), 0, 1000, a.sensitivity);
        number(v.Find("gravity"), 0, 1000, a.gravity);
        number(v.Find("dead"), 0, 0.99f, a.dead);
        flag(v.Find("snap"), a.snap);
        flag(v.Find("invert"), a.invert);
        flag(v.Find("lever"), a.lever);
        number(v.Find("start"), -1, 1, a.start);
        number(v.Find("gamepadRate"), 0, 1000, a.gamepadRate);
        if (a.lever) {
            for (const char* k : {"snap", "gravity", "mouseAxis"})
                if (const YAML::Node* n = v.Find(k); n && *n)
                    fail(*n, std::string("a lever holds its position: '") + k + "' does not apply");
        } else {
            for (const char* k : {"start", "gamepadRate"})
                if (const YAML::Node* n = v.Find(k); n && *n)
                    fail(*n, std::string("'") + k + "' applies to levers only (lever: true)");
        }
        float& smoothed = s.smoothed[name];
        smoothed = a.lever ? a.start : 0.0f;
        a.smoothed = &smoothed;
        s.axes[name] = a;
        s.order.push_back({name, true});
    }
    for (auto it = buttons.begin(); buttons && buttons.IsMap() && it != buttons.end(); ++it) {
        ButtonBinding bb;
        const YAML::Node b = it->second;
        const std::string name = it->first.Scalar();
        if (!b.IsMap()) {
            fail(b, "button '" + name + "' needs a map of settings");
            continue;
        }
        for (const auto& f : b)
            if (!buttonKeys.count(f.first.Scalar())) fail(f.first, "unknown button setting '" + f.first.Scalar() + "'");
        const YamlMapValues v(b);
        bb.keys = keyList(v.Find("keys"));
        bb.gamepad = nameList(v.Find("gamepad"), [](const std::string& g) {
            return KeyNames::IsGamepadButton(g);
        }, "gamepad button", " (a, b, x, y, start, back, leftshoulder ...)");
        bb.mouse = nameList(v.Find("mouse"), [](const std::string& m) { return m == "left" || m == "right" || m == "middle"; },
                            "mouse button", " (left, right, middle)");
        ButtonBinding& binding = s.buttons[name];
        binding = bb;
        s.buttonStates[name].binding = &binding;
        s.order.push_back({name, false});
    }
    return clean;
}

std::vector<BindingDescription> Input::Bindings() {
    EnsureBindings();
    State& s = S();
    std::vector<BindingDescription> out;
    for (const auto& [name, isAxis] : s.order) {
        BindingDescription d;
        d.name = name;
        d.axis = isAxis;
        if (isAxis) {
            const AxisBinding& a = s.axes[name];
            d.positiveKeys = a.positive;
            d.negativeKeys = a.negative;
            if (!a.gamepadAxis.empty()) d.gamepad.push_back(a.gamepadAxis);
            d.mouse = a.mouseAxis;
            d.lever = a.lever;
        } else {
            const ButtonBinding& b = s.buttons[name];
            d.positiveKeys = b.keys;
            d.gamepad = b.gamepad;
            for (const std::string& m : b.mouse) d.mouse += (d.mouse.empty() ? "" : ", ") + m;
        }
        out.push_back(std::move(d));
    }
    return out;
}

void Input::ReturnLevers() {
    State& s = S();
    s.settled = false;
    for (auto& [name, a] : s.axes) {
        if (!a.lever) continue;
        s.smoothed[name] = a.start;
        a.lastPad = std::nanf("");
    }
}

bool Input::IsAxisBound(const std::string& axis) {
    EnsureBindings();
    return S().axes.count(axis) > 0;
}

bool Input::IsButtonBound(const std::string& button) {
    EnsureBindings();
    return S().buttons.count(button) > 0;
}

std::vector<std::string> Input::AxisNames() {
    EnsureBindings();
    std::vector<std::string> names;
    for (const auto& [name, binding] : S().axes) names.push_back(name);
    return names;
}

std::vector<std::string> Input::ButtonNames() {
    EnsureBindings();
    std::vector<std::string> names;
    for (const auto& [name, binding] : S().buttons) names.push_back(name);
    return names;
}

bool Input::IsMouseAxis(const std::string& axis) {
    EnsureBindings();
    auto it = S().axes.find(axis);
    return it != S().axes.end() && !it->second.mouseAxis.empty();
}

// Keyboard direction of an axis: -1, 0 or 1.
static float KeyTarget(const AxisBinding& b) {
    const State& s = S();
    return (AnyKey(s, b.positive) ? 1.0f : 0.0f) - (AnyKey(s, b.negative) ? 1.0f : 0.0f);
}

static float PadValue(const AxisBinding& b) {
    const auto& padAxes = S().padAxes;
    if (padAxes.empty()) return 0.0f;  // no gamepad
    auto p = padAxes.find(b.gamepadAxis);
    if (p == padAxes.end() || std::fabs(p->second) < b.dead) return 0.0f;
    return b.invert ? -p->second : p->second;
}

// A lever moves at `sensitivity` per second while a key is held and stays where it is left. A gamepad
// axis with `gamepadRate` moves it at that rate times its deflection (a spring-centred stick); without,
// the axis's travel maps onto the lever's (a trigger's 0..1 onto -1..1) and the lever follows it
// whenever the axis moves, so keys and a resting trigger do not fight.
static void MoveLever(AxisBinding& b, float& v, float keyDirection, float dt) {
    v += keyDirection * b.sensitivity * dt;
    const auto& padAxes = S().padAxes;
    auto p = padAxes.empty() ? padAxes.end() : padAxes.find(b.gamepadAxis);
    if (!b.gamepadAxis.empty() && p != padAxes.end()) {
        const float raw = p->second;
        if (b.gamepadRate > 0) {
            if (std::fabs(raw) >= b.dead) v += (b.invert ? -raw : raw) * b.gamepadRate * dt;
        } else if (!(raw == b.lastPad)) {
            const bool trigger = b.gamepadAxis.find("trigger") != std::string::npos;
            const float travel = trigger ? raw * 2 - 1 : raw;
            v = b.invert ? -travel : travel;
            b.lastPad = raw;
        }
    }
    v = std::clamp(v, -1.0f, 1.0f);
}

// A scripted value wins; otherwise the stronger of keyboard (raw or smoothed) and gamepad. `scripted` and `b`
// are the axis's entries in State::scripted and State::axes, null when it has none.
static float ReadAxis(const std::string& axis, const float* scripted, const AxisBinding* b, bool raw) {
    State& s = S();
    if (scripted) return *scripted;
    if (!b) {
        WarnUnknown(s.warnedAxes, "axis", axis);
        return 0;
    }
    if (b->lever) return *b->smoothed;
    if (!b->mouseAxis.empty()) {
        const std::string& m = b->mouseAxis;
        float v = m == "x" ? s.mouseMotion.x : (m == "y" ? s.mouseMotion.y : s.wheel);
        return v * b->sensitivity * (b->invert ? -1.0f : 1.0f);
    }
    float keys = raw ? KeyTarget(*b) : *b->smoothed;
    float pad = PadValue(*b);
    return std::clamp(std::fabs(pad) > std::fabs(keys) ? pad : keys, -1.0f, 1.0f);
}

static float ReadAxis(const std::string& axis, bool raw) {
    EnsureBindings();
    State& s = S();
    const float* scripted = s.scriptedLookups.Find(s.scripted, axis);
    return ReadAxis(axis, scripted, scripted ? nullptr : s.axisLookups.Find(s.axes, axis), raw);
}

float Input::GetAxisRaw(const std::string& axis) { return ReadAxis(axis, true); }
float Input::GetAxis(const std::string& axis) { return ReadAxis(axis, false); }

// What an InputName found: looked up again only when the lookups' generation moved on.
struct InputNameLookup {
    static float Axis(const InputName& axis) {
        EnsureBindings();
        State& s = S();
        if (axis.generation_ != s.lookupGeneration) {
            auto scripted = s.scripted.find(axis.name_);
            auto bound = s.axes.find(axis.name_);
            axis.entries_[0] = scripted == s.scripted.end() ? nullptr : &scripted->second;
            axis.entries_[1] = bound == s.axes.end() ? nullptr : &bound->second;
            axis.generation_ = s.lookupGeneration;
        }
        return ReadAxis(axis.name_, static_cast<const float*>(axis.entries_[0]),
                        static_cast<const AxisBinding*>(axis.entries_[1]), false);
    }

    static const State::ButtonState* Button(const InputName& button) {
        EnsureBindings();
        State& s = S();
        if (button.generation_ != s.lookupGeneration) {
            auto it = s.buttonStates.find(button.name_);
            button.entries_[0] = it == s.buttonStates.end() ? nullptr : &it->second;
            button.generation_ = s.lookupGeneration;
        }
        const auto* b = static_cast<const State::ButtonState*>(button.entries_[0]);
        if (!b) WarnUnknown(s.warnedButtons, "button", button.name_);
        return b;
    }
};

float Input::GetAxis(const InputName& axis) { return InputNameLookup::Axis(axis); }

static const State::ButtonState* FindButton(const std::string& button) {
    EnsureBindings();
    State& s = S();
    const State::ButtonState* b = s.buttonLookups.Find(s.buttonStates, button);
    if (!b) WarnUnknown(s.warnedButtons, "button", button);
    return b;
}

static const State::ButtonState* FindButton(const InputName& button) { return InputNameLookup::Button(button); }

bool Input::GetButton(const InputName& button) {
    const State::ButtonState* b = FindButton(button);
    return b && b->held;
}

bool Input::GetButtonDown(const InputName& button) {
    const State::ButtonState* b = FindButton(button);
    return b && b->held && !b->prev;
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
    const State::KeyState* k = FindKey(key);
    return k && k->down;
}

bool Input::GetKeyDown(const std::string& key) {
    const State::KeyState* k = FindKey(key);
    return k && k->down && !k->prev;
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

int Input::stickCount() { return static_cast<int>(S().sticks.size()); }

const OnScreenStick* Input::GetStick(int index) {
    if (index < 0) return nullptr;
    for (const OnScreenStick& st : S().sticks)
        if (index-- == 0) return &st;
    return nullptr;
}

void Input::SetAxis(const std::string& axis, float value) {
    State& s = S();
    // A timeline sets the same few axes every step.
    if (float* known = s.scriptedLookups.Find(s.scripted, axis)) {
        *known = std::clamp(value, -1.0f, 1.0f);
        return;
    }
    auto [entry, added] = s.scripted.try_emplace(axis);
    if (added) {
        s.scriptedLookups.Clear();
        s.lookupGeneration = NextLookupGeneration();
    }
    entry->second = std::clamp(value, -1.0f, 1.0f);
}

void Input::ClearScriptedAxis(const std::string& axis) {
    State& s = S();
    if (s.scripted.erase(axis)) {
        s.scriptedLookups.Clear();
        s.lookupGeneration = NextLookupGeneration();
    }
}

void Input::PressButton(const std::string& button, float holdSeconds) {
    State& s = S();
    s.pressQueued.insert(button);
    if (s.buttonStates.try_emplace(button).second) {
        s.buttonLookups.Clear();
        s.lookupGeneration = NextLookupGeneration();
    }
    if (holdSeconds > 0) s.holdUntil[button] = s.time + holdSeconds;
}

void Input::SetTimeline(const InputTimeline* timeline) {
    S().timeline = timeline;
    S().firstFrame = true;
}

void Input::SetRecorder(InputRecorder* recorder) { S().recorder = recorder; }
InputRecorder* Input::recorder() { return S().recorder; }

void Input::FeedKey(const std::string& key, bool down) {
    State& s = S();
    auto [entry, added] = s.keys.try_emplace(CanonicalKey(key));
    if (added) s.keyLookups.Clear();
    entry->second.down = down;
}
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
    const bool idle = s.keys.empty() && s.padAxes.empty() && s.pad.empty() && s.pressNow.empty() &&
                      s.holdUntil.empty() && !s.mouseButtons[0] && !s.mouseButtons[1] && !s.mouseButtons[2];
    if (!(idle && s.settled && SameBits(dt, s.settledSeconds))) {
        bool changed = false;
        for (auto& [name, b] : s.axes) {
            float target = KeyTarget(b);
            float& v = *b.smoothed;
            const float before = v, padBefore = b.lastPad;
            if (b.lever) {
                MoveLever(b, v, target, dt);
            } else if (target != 0) {
                if (b.snap && v * target < 0) v = 0;
                v = std::clamp(v + target * b.sensitivity * dt, -1.0f, 1.0f);
                if ((target > 0 && v > target) || (target < 0 && v < target)) v = target;
            } else {
                float fall = b.gravity * dt;
                v = std::fabs(v) <= fall ? 0.0f : v - (v > 0 ? fall : -fall);
            }
            // Bit for bit: a value may settle on -0, which the next frame turns into +0.
            changed = changed || !SameBits(before, v) || !SameBits(padBefore, b.lastPad);
        }
        for (auto& [name, b] : s.buttonStates) {
            const bool heldBefore = b.held, prevBefore = b.prev;
            b.prev = b.held;
            b.held = ButtonRaw(name, b.binding, time);
            changed = changed || b.held != heldBefore || b.prev != prevBefore;
        }
        s.settled = idle && !changed;
        s.settledSeconds = dt;
    }
    if (s.recorder) s.recorder->Sample(time);
}

void Input::FixedStep(double time) {
    if (const InputTimeline* timeline = S().timeline) timeline->ApplyAxes(time);
}

void Input::EndFrame() {
    for (auto& [name, k] : S().keys) k.prev = k.down;
}

void Input::Reset() {
    State& s = S();
    // A recorder outlives a reset (a runtime starting under it) and keeps recording.
    InputRecorder* recorder = s.recorder;
    s = State{};  // with a generation of its own: what InputNames found belonged to the old state
    s.recorder = recorder;
}

// ---- timeline ----

bool InputTimeline::Load(const std::string& fullPath, std::vector<std::string>& problems) {
    events_.clear();
    tracks_.clear();
    // Names are checked against the bindings when there are any: a typo would otherwise do nothing.
    const std::vector<std::string> axisNames = Input::AxisNames(), buttonNames = Input::ButtonNames();
    static const std::set<std::string> keys = {"t", "axis", "button", "stick", "value", "ramp", "hold"};
    bool clean = EventListFile::Read(fullPath, keys, "{t: ..., axis|button|stick: ...}", problems,
                                     [&](const YAML::Node& e, double t, const EventProblemReporter& report) {
        auto number = [&](const YAML::Node& n, const char* what, double lo, double hi, double& out) {
            return EventListFile::Number(n, what, lo, hi, out, report);
        };
        auto name = [&](const YAML::Node& n, std::string& out) {
            if (!n.IsScalar() || n.Scalar().empty()) {
                report(n, "expected a name");
                return false;
            }
            out = n.Scalar();
            return true;
        };
        auto bound = [&](const YAML::Node& n, const std::string& what, const std::vector<std::string>& names) {
            if (names.empty() || std::find(names.begin(), names.end(), n.Scalar()) != names.end()) return true;
            std::string closest = ClosestName(n.Scalar(), names);
            report(n, "no " + what + " '" + n.Scalar() + "' in the input bindings" +
                          (closest.empty() ? "" : " (did you mean '" + closest + "'?)"));
            return false;
        };
        int kinds = (e["axis"] ? 1 : 0) + (e["button"] ? 1 : 0) + (e["stick"] ? 1 : 0);
        if (kinds != 1) {
            report(e, kinds == 0 ? "event needs one of axis, button or stick" : "event has more than one of axis, button and stick");
            return;
        }
        InputEvent ev;
        ev.time = t;
        double d = 0;
        if (e["axis"]) {
            ev.kind = InputEvent::Kind::Axis;
            if (!name(e["axis"], ev.name) || !bound(e["axis"], "axis", axisNames)) return;
            if (e["hold"]) report(e["hold"], "'hold' belongs to a button event");
            if (!e["value"]) {
                report(e, "axis event without a 'value'");
                return;
            }
            if (!number(e["value"], "value", -1, 1, d)) return;
            ev.value = static_cast<float>(d);
            if (e["ramp"]) {
                if (!number(e["ramp"], "ramp", 0, kMaxTime, d)) return;
                ev.ramp = static_cast<float>(d);
            }
        } else if (e["button"]) {
            ev.kind = InputEvent::Kind::Button;
            if (!name(e["button"], ev.name) || !bound(e["button"], "button", buttonNames)) return;
            if (e["value"]) report(e["value"], "a button event has no 'value'");
            if (e["ramp"]) report(e["ramp"], "'ramp' belongs to an axis event");
            if (e["hold"]) {
                if (!number(e["hold"], "hold", 0, kMaxTime, d)) return;
                ev.hold = static_cast<float>(d);
            }
        } else {
            ev.kind = InputEvent::Kind::Stick;
            if (!name(e["stick"], ev.name)) return;
            if (e["ramp"] || e["hold"]) report(e, "a stick event takes only 't' and 'value'");
            const YAML::Node& v = e["value"];
            if (!v || !v.IsSequence() || v.size() != 2) {
                report(e, "stick event needs 'value: [x, y]'");
                return;
            }
            double x, y;
            if (!number(v[0], "value", -1, 1, x) || !number(v[1], "value", -1, 1, y)) return;
            ev.stick = {static_cast<float>(x), static_cast<float>(y)};
        }
        events_.push_back(ev);
    });
    if (!clean) {
        events_.clear();
        return false;
    }
    std::stable_sort(events_.begin(), events_.end(), [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
    std::vector<InputEvent> sorted = std::move(events_);
    events_.clear();
    tracks_.clear();
    for (const InputEvent& ev : sorted) Append(ev);
    return true;
}

void InputTimeline::Append(InputEvent ev) {
    const double last = events_.empty() ? 0.0 : events_.back().time;
    // Also catches NaN, which has no place in the order Apply's lookups rely on.
    if (!(ev.time >= last)) ev.time = last;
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
    ApplyAxes(now);
}

void InputTimeline::ApplyAxes(double now) const {
    constexpr double eps = 1e-9;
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
