#include "host/platform/EventScript.h"

#include <SDL.h>
#include <yaml-cpp/yaml.h>

#include <map>
#include <set>

#include "host/assets/AssetDatabase.h"
#include "host/input/EventListFile.h"
#include "host/input/Input.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"

namespace engine {
namespace {

// The script that scene starts are recorded for (the one made last and still alive).
EventScript*& Watching() {
    static EventScript* script = nullptr;
    return script;
}

void PushMouse(Uint32 type, Vector2 at) {
    SDL_Event e{};
    e.type = type;
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void PushKey(const std::string& name, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    SDL_PushEvent(&e);
}

bool ReadPoint(const YAML::Node& n, Vector2& out) {
    if (!n.IsSequence() || n.size() != 2) return false;
    out = {n[0].as<float>(), n[1].as<float>()};
    return true;
}

}  // namespace

void EventScript::WatchSceneStarts() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    Runtime::AddSceneLoadedHook([](Scene& scene) {
        if (EventScript* script = Watching()) script->sceneStarts_[scene.name].push_back(script->scriptTime());
    });
}

EventScript::EventScript() {
    WatchSceneStarts();
    Watching() = this;
}

EventScript::~EventScript() {
    if (Watching() == this) Watching() = nullptr;
}

// Paused frames are the only loop frames the runtime's clock misses.
double EventScript::scriptTime() const { return Time::unscaledTime() + pausedSeconds_; }

bool EventScript::Load(const std::string& fullPath, std::vector<std::string>& problems) {
    static const std::set<std::string> known = {"t",    "scene", "load",     "click",   "key",
                                                "drag", "hold",  "timeline", "undrawn", "screenshot"};
    steps_.clear();
    return EventListFile::Read(fullPath, known, "{t: ..., click|key|drag|timeline|undrawn|screenshot: ...}", problems,
                               [&](const YAML::Node& e, double t, const EventProblemReporter& report) {
        Step s;
        s.time = t;
        try {
            if (e["scene"]) s.scene = e["scene"].Scalar();
            double d = 0;
            if (e["load"]) {
                if (!EventListFile::Number(e["load"], "load", 1, 1000000, d, report)) return;
                s.load = static_cast<int>(d);
            }
            if (e["hold"]) {
                if (!EventListFile::Number(e["hold"], "hold", 0, EventListFile::kMaxTime, d, report)) return;
                s.hold = static_cast<float>(d);
            }
            if (e["click"]) {
                s.kind = Step::Kind::Click;
                if (!ReadPoint(e["click"], s.from)) report(e["click"], "click needs [x, y]");
                s.to = s.from;
            } else if (e["drag"]) {
                s.kind = Step::Kind::Drag;
                const YAML::Node& d = e["drag"];
                if (!d.IsSequence() || d.size() != 2 || !ReadPoint(d[0], s.from) || !ReadPoint(d[1], s.to))
                    report(d, "drag needs [[x0, y0], [x1, y1]]");
            } else if (e["key"]) {
                s.kind = Step::Kind::Key;
                s.name = e["key"].Scalar();
                if (SDL_GetKeyFromName(s.name.c_str()) == SDLK_UNKNOWN) report(e["key"], "unknown key name '" + s.name + "'");
            } else if (e["timeline"]) {
                s.kind = Step::Kind::Timeline;
                std::string error;
                std::string full = AssetDatabase::Instance().Resolve(e["timeline"].Scalar(), error);
                s.timeline = std::make_shared<InputTimeline>();
                if (full.empty()) report(e["timeline"], error);
                else s.timeline->Load(full, problems);
            } else if (e["undrawn"]) {
                s.kind = Step::Kind::Undrawn;
                if (!EventListFile::Number(e["undrawn"], "undrawn", 0, EventListFile::kMaxTime, d, report)) return;
                s.hold = static_cast<float>(d);
            } else if (e["screenshot"]) {
                s.kind = Step::Kind::Screenshot;
                s.name = e["screenshot"].Scalar();
                if (s.name.empty()) report(e["screenshot"], "screenshot needs a file name");
            } else {
                report(e, "event needs one of click, key, drag, timeline, undrawn or screenshot");
                return;
            }
        } catch (const YAML::Exception& ex) {
            report(e, "bad event value: " + ex.msg);
            return;
        }
        steps_.push_back(std::move(s));
    });
}

void EventScript::Push() {
    const double now = scriptTime();
    drawing_ = true;
    for (Step& s : steps_) {
        if (s.phase < 0) continue;  // done
        double origin = 0;
        if (!s.scene.empty()) {
            auto it = sceneStarts_.find(s.scene);
            if (it == sceneStarts_.end() || static_cast<int>(it->second.size()) < s.load) continue;
            origin = it->second[static_cast<size_t>(s.load - 1)];
        }
        if (now + 1e-9 < origin + s.time) continue;
        switch (s.kind) {
            case Step::Kind::Timeline:
                // Its times count from the next fixed step, which reads its axes.
                s.timeline->Shift(Time::fixedTimeAsDouble());
                Input::SetTimeline(s.timeline.get());
                s.phase = -1;
                break;
            case Step::Kind::Undrawn:
                if (s.phase == 0) {
                    s.phase = 1;
                    s.startedAt = now;
                }
                if (now + 1e-9 >= s.startedAt + s.hold) s.phase = -1;
                else drawing_ = false;
                break;
            case Step::Kind::Screenshot:
                screenshot_ = s.name;
                s.phase = -1;
                break;
            case Step::Kind::Key:
                if (s.phase == 0) {
                    PushKey(s.name, true);
                    s.phase = 1;
                    s.startedAt = now;
                } else if (now + 1e-9 >= s.startedAt + s.hold && now > s.startedAt) {
                    PushKey(s.name, false);
                    s.phase = -1;
                }
                break;
            case Step::Kind::Click:
            case Step::Kind::Drag:
                // Frame by frame: move there and press; move to the end; release once held long enough.
                if (s.phase == 0) {
                    PushMouse(SDL_MOUSEMOTION, s.from);
                    PushMouse(SDL_MOUSEBUTTONDOWN, s.from);
                    s.phase = 1;
                    s.startedAt = now;
                } else if (s.phase == 1) {
                    PushMouse(SDL_MOUSEMOTION, s.to);
                    s.phase = 2;
                } else if (now + 1e-9 >= s.startedAt + s.hold) {
                    PushMouse(SDL_MOUSEBUTTONUP, s.to);
                    s.phase = -1;
                }
                break;
        }
    }
}

bool EventScript::finished() const {
    for (const Step& s : steps_)
        if (s.phase >= 0) return false;
    return true;
}

}  // namespace engine
