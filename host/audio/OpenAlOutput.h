#pragma once
// The window module's sound output: OpenAL Soft, 32 voices. It installs itself as the audio device's
// output when the module loads; a program without the module stays silent (see AudioDevice.h).
#include "host/audio/AudioDevice.h"

namespace engine {

class OpenAlOutput final : public AudioOutput {
public:
    bool Open() override;
    void Close() override;
    bool isOpen() const override;
    int AcquireVoice() override;
    void ReleaseVoice(int voice) override;
    void StartVoice(int voice, const AudioClip& clip, bool loop, float offsetSeconds) override;
    void StopVoice(int voice) override;
    void PauseVoice(int voice, bool paused) override;
    void PauseAll(bool paused) override;
    void UpdateVoice(int voice, float gain, float pitch, bool positional, Vector3 position, Vector3 velocity) override;
    void SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) override;
    void ReleaseBuffer(unsigned buffer) override;
};

}  // namespace engine
