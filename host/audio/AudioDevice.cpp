#include "host/audio/AudioDevice.h"

#include "host/runtime/Log.h"

namespace engine {
namespace {

AudioOutput*& Output() {
    static AudioOutput* output = nullptr;
    return output;
}

// Open voices only exist on an open output, so every other call is silent without one.
AudioOutput* OpenOutput() {
    AudioOutput* out = Output();
    return out && out->isOpen() ? out : nullptr;
}

}  // namespace

void AudioDevice::SetOutput(AudioOutput* output) { Output() = output; }

bool AudioDevice::Open() {
    if (AudioOutput* out = Output()) return out->Open();
    static bool warned = false;
    if (!warned) Log::Warning("No audio device: sound stays silent");
    warned = true;
    return false;
}

void AudioDevice::Close() {
    if (AudioOutput* out = OpenOutput()) out->Close();
}

bool AudioDevice::isOpen() { return OpenOutput() != nullptr; }

int AudioDevice::AcquireVoice() {
    AudioOutput* out = OpenOutput();
    return out ? out->AcquireVoice() : 0;
}

void AudioDevice::ReleaseVoice(int voice) {
    if (AudioOutput* out = OpenOutput()) out->ReleaseVoice(voice);
}

void AudioDevice::StartVoice(int voice, const AudioClip& clip, bool loop, float offsetSeconds) {
    if (AudioOutput* out = OpenOutput()) out->StartVoice(voice, clip, loop, offsetSeconds);
}

void AudioDevice::StopVoice(int voice) {
    if (AudioOutput* out = OpenOutput()) out->StopVoice(voice);
}

void AudioDevice::PauseVoice(int voice, bool paused) {
    if (AudioOutput* out = OpenOutput()) out->PauseVoice(voice, paused);
}

void AudioDevice::PauseAll(bool paused) {
    if (AudioOutput* out = OpenOutput()) out->PauseAll(paused);
}

void AudioDevice::UpdateVoice(int voice, float gain, float pitch, bool positional, Vector3 position, Vector3 velocity) {
    if (AudioOutput* out = OpenOutput()) out->UpdateVoice(voice, gain, pitch, positional, position, velocity);
}

void AudioDevice::SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) {
    if (AudioOutput* out = OpenOutput()) out->SetListener(position, rotation, velocity);
}

void AudioDevice::ReleaseBuffer(unsigned buffer) {
    if (AudioOutput* out = OpenOutput()) out->ReleaseBuffer(buffer);
}

}  // namespace engine
