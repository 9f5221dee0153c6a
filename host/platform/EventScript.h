#pragma once
// Scripted device events for the window: mouse clicks and drags and key presses, pushed into SDL's event
// queue so they travel the same way as a person's (through the window's event handling to the widgets
// and the input system). For end-to-end runs of `vantor play --events FILE`:
//
//   events:
//     - {t: 1.0, click: [640, 270]}                  # left click at window pixels from the top left
//     - {t: 2.0, key: escape}                        # press and release (hold: seconds to keep it down)
//     - {t: 3.0, drag: [[140, 580], [140, 500]], hold: 1.5}   # press, move, keep, release
//     - {scene: city, t: 0, timeline: timelines/levels/level-0.yaml}   # an input timeline from here on
//     - {scene: city, load: 2, t: 1.5, click: [640, 600]}
//     - {scene: city, t: 0.3, undrawn: 80}           # the next 80 s run without being drawn
//     - {scene: city, t: 85, screenshot: finish.png}  # this frame, drawn, as a PNG (from the working directory)
//
// `t` counts seconds of real time (1/60 s a frame with --frames) from the program's start, or, with
// `scene`, from the `load`-th time (default 1) that scene started while this script ran. A timeline
// plays with its times counted from that moment on the fixed-step clock (its first event reaches the
// next fixed step, as in a `vantor sim --input` run from the scene's start), replacing any timeline set
// before. Paths of timelines are under assets/. During an `undrawn` span the frames are simulated exactly
// as drawn ones (same frame time, same fixed steps, the window's events still handled every frame) but
// not drawn, so a long scripted flight passes quickly with --frames; a scene load inside the span does
// not end it.
//
// The script's clock is the real time of every frame of the play loop, paused ones included: the
// runtime's frame clock, which a paused frame does not advance, plus the paused frames' time that the
// play loop hands over (CountPausedFrame). So a script runs on while the game stands paused (an Escape
// or a click on the pause menu later in it still comes due), and `--frames N` counts paused frames too:
// a recording ends after N frames of the play loop even when its script leaves the game paused.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/input/InputTimeline.h"
#include "host/math/Vector2.h"

namespace engine {

class EventScript {
public:
    EventScript();
    ~EventScript();
    EventScript(const EventScript&) = delete;
    EventScript& operator=(const EventScript&) = delete;

    // False with problems ("FILE:LINE:COL: message") when the file is unreadable or malformed.
    bool Load(const std::string& fullPath, std::vector<std::string>& problems);
    // Pushes what is due by now into the window's event queue; call before the window polls its events.
    void Push();
    // A frame of the play loop that the runtime did not run (the game paused): its real time still
    // passes on the script's clock.
    void CountPausedFrame(double realSeconds) { pausedSeconds_ += realSeconds; }
    // Seconds on the script's clock: real time since the program's start, paused frames included.
    double scriptTime() const;
    bool finished() const;
    // False while an `undrawn` span runs (as of the last Push), unless a screenshot is due.
    bool drawing() const { return drawing_ || !screenshot_.empty(); }
    // The file a screenshot of this frame is wanted in ("" for none); taking it clears it. Call after
    // the frame is drawn.
    std::string TakeScreenshot() { return std::exchange(screenshot_, {}); }

    struct Step {
        enum class Kind { Click, Key, Drag, Timeline, Undrawn, Screenshot } kind = Kind::Click;
        std::string scene;
        int load = 1;
        double time = 0;
        float hold = 0;  // seconds a key or drag is held, or an undrawn span lasts
        Vector2 from, to;  // window pixels from the top left
        std::string name;  // key name, timeline path or screenshot file
        // Progress of a step that spans frames.
        int phase = 0;
        double startedAt = 0;
        std::shared_ptr<InputTimeline> timeline;
    };

private:
    static void WatchSceneStarts();

    std::vector<Step> steps_;
    double pausedSeconds_ = 0;
    // When each scene started while this script ran, on its clock: the n-th start of every scene name.
    std::map<std::string, std::vector<double>> sceneStarts_;
    bool drawing_ = true;
    std::string screenshot_;
};

}  // namespace engine
