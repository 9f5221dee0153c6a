#pragma once
// Records what the game reads of its input as a timeline file (see InputTimeline.h), so that playing the
// file back reproduces the attempt. While it is Input's recorder, every frame, once the input is read,
// it writes the value of
// every bound axis that changed (keyboard, gamepad or script alike: what GetAxis returns), every on-screen
// stick that moved, and each button press with the time it was held. Mouse-motion axes (camera look) and
// raw keys are not part of the format and are not recorded.
//
// The time written is when a replay must apply the frame's input: the frame's game time (Clock::Frame)
// when the replay runs the same frames (`vantor sim`), or the fixed-step clock (Clock::FixedStep) when a
// windowed session with frames of any length is replayed by a run of one fixed step a frame: each fixed
// step then sees the input it saw, while per-frame logic runs at the replay's own rate.
// Times and values are written with enough digits to read back exactly. Lines are written as they come and
// flushed once a second, so a crash loses at most the last second.
#include <cstdio>
#include <string>
#include <vector>

#include "host/math/Vector2.h"

namespace engine {

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    enum class Clock { Frame, FixedStep };

    // Starts a file (replacing it) and becomes Input's recorder; false with a message when it cannot be
    // written.
    bool Open(const std::string& path, Clock clock, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // Called by Input::NewFrame with the frame's game time.
    void Sample(double frameTime);
    // Ends the file and stops recording: buttons still held are written as held to past the end.
    void Close();

private:
    struct AxisTrack {
        std::string name;
        float value = 0;
        bool written = false;
    };
    struct ButtonTrack {
        std::string name;
        bool held = false;
        double since = 0;
    };
    struct StickTrack {
        std::string name;
        Vector2 value;
    };
    void WriteButton(const ButtonTrack& b, double until);

    double Now(double frameTime) const;

    std::FILE* file_ = nullptr;
    Clock clock_ = Clock::Frame;
    double last_ = 0;
    std::vector<AxisTrack> axes_;
    std::vector<ButtonTrack> buttons_;
    std::vector<StickTrack> sticks_;
    double lastFlush_ = 0;
};

}  // namespace engine
