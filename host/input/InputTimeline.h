#pragma once
// A scripted input timeline (YAML) for headless flights:
//
//   events:
//     - {t: 0.0, axis: Throttle, value: 1}          # set an axis
//     - {t: 2.0, axis: Collective, value: 0.6, ramp: 4}   # move it there linearly over 4 s
//     - {t: 1.0, button: Start Engine}              # press for one frame
//     - {t: 3.0, button: Fire, hold: 0.5}           # hold for 0.5 s
//     - {t: 5.0, stick: sol, value: [0.2, -0.1]}    # an on-screen stick
//
// Times are game seconds from the scene's start, 0 to kMaxTime; values lie in [-1, 1]. Axis and button names
// must be bound in the input bindings (when any are loaded). A file with any problem loads no events.
#include <string>
#include <vector>

#include "host/input/EventListFile.h"
#include "host/math/Vector2.h"

namespace engine {

struct InputEvent {
    double time = 0;
    enum class Kind { Axis, Button, Stick } kind = Kind::Axis;
    std::string name;
    float value = 0;
    float startValue = 0;  // the axis value when a ramp begins
    float ramp = 0;
    float hold = 0;
    Vector2 stick;
};

class InputTimeline {
public:
    static constexpr double kMaxTime = EventListFile::kMaxTime;
    // False with problems ("FILE:LINE:COL: message") when the file is unreadable or malformed.
    bool Load(const std::string& fullPath, std::vector<std::string>& problems);
    const std::vector<InputEvent>& events() const { return events_; }
    // Adds an event after the others (an earlier time is moved up to the last event's), so a program can
    // script a flight as it goes; what Apply does with it is what it does with the same event from a file.
    void Append(InputEvent ev);
    // Applies what is due at game time `now`: axis values (ramps included) and sticks as of now, and the
    // presses whose time lies in [previous, now].
    void Apply(double previous, double now, bool first) const;
    // Only the axis values and sticks as of `now` (the runtime's per-fixed-step sampling).
    void ApplyAxes(double now) const;
    double endTime() const;
    // Moves every event `seconds` later (a timeline started part way through a run).
    void Shift(double seconds);

private:
    std::vector<InputEvent> events_;  // sorted by time
    // Per axis or stick name, its events in time order (indices into events_), so Apply looks up without
    // allocating.
    struct Track {
        std::string name;
        InputEvent::Kind kind;
        std::vector<size_t> events;
    };
    std::vector<Track> tracks_;
};

}  // namespace engine
