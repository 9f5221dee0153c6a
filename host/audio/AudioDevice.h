#pragma once
// The sound output behind audio sources: OpenAL Soft when a device opens, silence otherwise. Sources keep
// their own timing on the game clock and only mirror it here, so everything above this file behaves the
// same with or without a device (tests, `vantor sim`, CI). Positions are in the engine's left-handed
// frame; the conversion to OpenAL's right-handed one happens inside.
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"

namespace engine {

class AudioClip;

class AudioDevice {
public:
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
