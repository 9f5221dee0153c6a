#include "host/audio/OpenAlOutput.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/runtime/Log.h"

namespace engine {
namespace {

constexpr int kVoices = 32;

struct DeviceState {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::array<ALuint, kVoices> sources{};
    std::array<bool, kVoices> busy{};
    std::array<bool, kVoices> heldByPauseAll{};
    bool triedAndFailed = false;
};

DeviceState& D() {
    static DeviceState d;
    return d;
}

bool Valid(int voice) { return D().context && voice >= 1 && voice <= kVoices; }
ALuint Source(int voice) { return D().sources[static_cast<size_t>(voice - 1)]; }

// Left-handed (z forward) to OpenAL's right-handed frame (z towards the viewer).
void ToAl(Vector3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// ALSA and OpenAL Soft's back ends report every probe they make on stderr (a machine without a sound
// card prints a screenful); the player needs one line at most, which Open logs itself.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

OpenAlOutput& Instance() {
    static OpenAlOutput output;
    return output;
}
[[maybe_unused]] const bool installed = (AudioDevice::SetOutput(&Instance()), true);

}  // namespace

bool OpenAlOutput::Open() {
    DeviceState& d = D();
    if (d.context) return true;
    if (d.triedAndFailed) return false;
    bool ok = false;
    {
        QuietStderr quiet;
        d.device = alcOpenDevice(nullptr);
        if (d.device) d.context = alcCreateContext(d.device, nullptr);
        ok = d.context && alcMakeContextCurrent(d.context);
        if (!ok) {
            if (d.context) alcDestroyContext(d.context);
            if (d.device) alcCloseDevice(d.device);
        }
    }
    if (!ok) {
        d = DeviceState{};
        d.triedAndFailed = true;
        Log::Warning("No audio device: sound stays silent");
        return false;
    }
    // The roll-off is applied by the sources themselves; OpenAL only pans.
    alDistanceModel(AL_NONE);
    alGenSources(kVoices, d.sources.data());
    for (ALuint s : d.sources) alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    return true;
}

void OpenAlOutput::Close() {
    DeviceState& d = D();
    if (!d.context) return;
    for (ALuint s : d.sources) alSourceStop(s);
    alDeleteSources(kVoices, d.sources.data());
    QuietStderr quiet;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
    alcCloseDevice(d.device);
    d = DeviceState{};
}

bool OpenAlOutput::isOpen() const { return D().context != nullptr; }

int OpenAlOutput::AcquireVoice() {
    DeviceState& d = D();
    if (!d.context) return 0;
    for (int i = 0; i < kVoices; ++i)
        if (!d.busy[static_cast<size_t>(i)]) {
            d.busy[static_cast<size_t>(i)] = true;
            return i + 1;
        }
    return 0;
}

void OpenAlOutput::ReleaseVoice(int voice) {
    if (!Valid(voice)) return;
    alSourceStop(Source(voice));
    alSourcei(Source(voice), AL_BUFFER, 0);
    D().busy[static_cast<size_t>(voice - 1)] = false;
}

void OpenAlOutput::StartVoice(int voice, const AudioClip& clip, bool loop, float offsetSeconds) {
    if (!Valid(voice) || clip.samples().empty()) return;
    if (!clip.deviceBuffer) {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        ALenum format = clip.channels >= 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const std::vector<int16_t>& samples = clip.samples();
        // OpenAL takes mono or stereo; more channels play their first two.
        if (clip.channels > 2) {
            std::vector<int16_t> stereo(static_cast<size_t>(clip.sampleCount()) * 2);
            for (int i = 0; i < clip.sampleCount(); ++i) {
                stereo[static_cast<size_t>(i) * 2] = samples[static_cast<size_t>(i * clip.channels)];
                stereo[static_cast<size_t>(i) * 2 + 1] = samples[static_cast<size_t>(i * clip.channels + 1)];
            }
            alBufferData(buffer, format, stereo.data(), static_cast<ALsizei>(stereo.size() * 2), clip.frequency);
        } else {
            alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * 2),
                         clip.frequency);
        }
        clip.deviceBuffer = buffer;
    }
    ALuint s = Source(voice);
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(clip.deviceBuffer));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_SEC_OFFSET, std::max(0.0f, offsetSeconds));
    alSourcePlay(s);
}

void OpenAlOutput::StopVoice(int voice) {
    if (Valid(voice)) alSourceStop(Source(voice));
}

void OpenAlOutput::PauseAll(bool paused) {
    DeviceState& d = D();
    if (!d.context) return;
    for (size_t i = 0; i < d.sources.size(); ++i) {
        ALint state = 0;
        alGetSourcei(d.sources[i], AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) {
            alSourcePause(d.sources[i]);
            d.heldByPauseAll[i] = true;
        } else if (!paused && d.heldByPauseAll[i]) {
            if (state == AL_PAUSED) alSourcePlay(d.sources[i]);
            d.heldByPauseAll[i] = false;
        }
    }
}

void OpenAlOutput::PauseVoice(int voice, bool paused) {
    if (!Valid(voice)) return;
    if (paused) alSourcePause(Source(voice));
    else {
        ALint state = 0;
        alGetSourcei(Source(voice), AL_SOURCE_STATE, &state);
        if (state == AL_PAUSED) alSourcePlay(Source(voice));
    }
}

void OpenAlOutput::UpdateVoice(int voice, float gain, float pitch, bool positional, Vector3 position, Vector3 velocity) {
    if (!Valid(voice)) return;
    ALuint s = Source(voice);
    alSourcef(s, AL_GAIN, std::max(0.0f, gain));
    // OpenAL refuses a pitch of 0; the game clock holds a stopped sound instead.
    alSourcef(s, AL_PITCH, std::clamp(pitch, 0.01f, 8.0f));
    ALfloat p[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    if (positional) {
        ToAl(position, p);
        ToAl(velocity, v);
    }
    alSourcei(s, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    alSourcefv(s, AL_POSITION, p);
    alSourcefv(s, AL_VELOCITY, v);
}

void OpenAlOutput::SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) {
    if (!D().context) return;
    ALfloat p[3], v[3], at[3], up[3];
    ToAl(position, p);
    ToAl(velocity, v);
    ToAl(rotation * Vector3::forward(), at);
    ToAl(rotation * Vector3::up(), up);
    ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_VELOCITY, v);
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlOutput::ReleaseBuffer(unsigned buffer) {
    if (!D().context || !buffer) return;
    ALuint b = buffer;
    alDeleteBuffers(1, &b);
}

}  // namespace engine
