#pragma once
// The sound output behind audio sources: a real output when the window module provides one (OpenAL
// Soft) and a device opens, silence otherwise. Sources keep their own timing on the game clock and only
// mirror it here, so everything above this file behaves the same with or without a device (tests,
// `vantor sim`, CI). Positions are in the engine's left-handed frame; an output converts to its own.
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"

namespace engine {

class AudioClip;

// What a sound output does; the window module installs one (OpenAlOutput) when it loads. A headless
// program never installs any, so it links and maps no audio library.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    virtual int AcquireVoice() = 0;
    virtual void ReleaseVoice(int voice) = 0;
    virtual void StartVoice(int voice, const AudioClip& clip, bool loop, float offsetSeconds) = 0;
    virtual void StopVoice(int voice) = 0;
    virtual void PauseVoice(int voice, bool paused) = 0;
    virtual void PauseAll(bool paused) = 0;
    virtual void UpdateVoice(int voice, float gain, float pitch, bool positional, Vector3 position, Vector3 velocity) = 0;
    virtual void SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) = 0;
    virtual void ReleaseBuffer(unsigned buffer) = 0;
};

class AudioDevice {
public:
    // Installs the output every call below goes to; null goes back to silence. An output stays installed
    // for the life of the program (the module that holds it is never unloaded).
    static void SetOutput(AudioOutput* output);

    // Opens the default output; false (logged once) when there is none, and playback stays silent.
    static bool Open();
    static void Close();
    static bool isOpen();

    // A voice is one sounding copy of a clip; 0 means "none" (silent device or every voice busy).
    static int AcquireVoice();
    static void ReleaseVoice(int voice);
    static void StartVoice(int voice, const AudioClip& clip, bool loop, float offsetSeconds);
    static void StopVoice(int voice);
    static void PauseVoice(int voice, bool paused);
    // Holds every sounding voice where it is (a paused game) and later lets exactly those go on.
    static void PauseAll(bool paused);
    // Gain already includes the distance roll-off; the device only pans a positional voice.
    static void UpdateVoice(int voice, float gain, float pitch, bool positional, Vector3 position, Vector3 velocity);
    static void SetListener(Vector3 position, Quaternion rotation, Vector3 velocity);

    static void ReleaseBuffer(unsigned buffer);
};

}  // namespace engine
