/*
 * Turns polled input into timeline events by comparing each sample with the last value kept per
 * name. Open fixes the set of axes and buttons and registers with Input, Sample then appends the
 * differences, and Close finishes what is still pending. Axes and sticks are written when they
 * change, a button only once its release gives the hold length.
 */
#include "host/input/InputRecorder.h"

#include <algorithm>
#include <cmath>

#include "host/input/Input.h"
#include "host/runtime/Time.h"

namespace engine {

namespace {
// A held time written as a float must never outlast the real one, or the replayed button would be held
// one frame longer: take the largest float at or below it.
float HoldNotLonger(double seconds) {
    float f = static_cast<float>(std::max(0.0, seconds));
    // The cast rounds to nearest, so 0.1 becomes about 0.100000001 and steps down to about
    // 0.099999994.
    if (static_cast<double>(f) > seconds) f = std::nextafter(f, 0.0f);
    return f;
}
}  // namespace

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& path, Clock clock, std::string& error) {
    Close();
    clock_ = clock;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = "Cannot write the recording " + path;
        return false;
    }
    axes_.clear();
    // Names are taken once here, so bindings must be loaded before Open.
    for (const std::string& name : Input::AxisNames())
        if (!Input::IsMouseAxis(name)) axes_.push_back(AxisTrack{name});
    buttons_.clear();
    for (const std::string& name : Input::ButtonNames()) buttons_.push_back(ButtonTrack{name});
    sticks_.clear();
    sticks_.reserve(8);
    lastFlush_ = 0;
    last_ = 0;
    std::fputs("# Recorded input: replay with `vantor sim SCENE --input THIS`.\nevents:\n", file_);
    Input::SetRecorder(this);
    return true;
}

double InputRecorder::Now(double frameTime) const {
    return clock_ == Clock::FixedStep ? Time::fixedTimeAsDouble() : frameTime;
}

void InputRecorder::Sample(double frameTime) {
    if (!file_) return;
    const double t = Now(frameTime);
    last_ = t;
    for (AxisTrack& a : axes_) {
        const float v = Input::GetAxis(a.name);
        // The written flag makes the first sample go out even when the axis rests at 0.
        if (a.written && v == a.value) continue;
        a.value = v;
        a.written = true;
        std::fprintf(file_, "  - {t: %.17g, axis: \"%s\", value: %.9g}\n", t, a.name.c_str(), v);
    }
    for (ButtonTrack& b : buttons_) {
        const bool held = Input::GetButton(b.name);
        if (held && !b.held) b.since = t;
        // The line carries the press time, so a press at 1.0 released at 3.0 follows an axis line
        // of 2.0: the file is not in time order.
        if (!held && b.held) WriteButton(b, t);
        b.held = held;
    }
    for (int i = 0; i < Input::stickCount(); ++i) {
        const OnScreenStick* s = Input::GetStick(i);
        auto it = std::find_if(sticks_.begin(), sticks_.end(), [&](const StickTrack& st) { return st.name == s->name; });
        if (it != sticks_.end() && it->value == s->value) continue;
        if (it == sticks_.end()) it = sticks_.insert(sticks_.end(), StickTrack{s->name, s->value});
        it->value = s->value;
        std::fprintf(file_, "  - {t: %.17g, stick: \"%s\", value: [%.9g, %.9g]}\n", t, s->name.c_str(), s->value.x,
                     s->value.y);
    }
    if (t - lastFlush_ >= 1.0) {
        std::fflush(file_);
        lastFlush_ = t;
    }
}

void InputRecorder::WriteButton(const ButtonTrack& b, double until) {
    std::fprintf(file_, "  - {t: %.17g, button: \"%s\", hold: %.9g}\n", b.since, b.name.c_str(),
                 HoldNotLonger(until - b.since));
}

void InputRecorder::Close() {
    if (!file_) return;
    // Another recorder may have taken over since Open; it must stay registered.
    if (Input::recorder() == this) Input::SetRecorder(nullptr);
    for (ButtonTrack& b : buttons_)
        if (b.held) WriteButton(b, last_ + 1);
    std::fclose(file_);
    file_ = nullptr;
}

}  // namespace engine
