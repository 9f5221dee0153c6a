#pragma once
// A sound loaded from a WAV or Ogg Vorbis file under assets/ (or made in code): 16-bit samples,
// interleaved by channel. `length` is the duration in seconds at pitch 1. Clips never change after
// loading; the audio device uploads each one once, on first play.
// A WAV clip reads only its header when it loads (its format, rate, channels and length); its samples are
// read on first use, so a run that plays nothing (a headless one) holds none of them in memory.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/assets/Asset.h"

namespace engine {

template <class T> struct TypeBuilder;

class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(const AudioClip& o)
        : Asset(o), name(o.name), length(o.length), frequency(o.frequency), channels(o.channels),
          frames_(o.frames_), samples_(o.samples()) {}
    ~AudioClip() override;

    std::string name;
    float length = 0;       // seconds
    int frequency = 44100;  // samples per second and channel
    int channels = 1;

    // Interleaved; read from the file on the first call. Empty (with the reason logged) when the file can no
    // longer be read as it was when the clip loaded.
    const std::vector<int16_t>& samples() const;
    // Frames (one sample per channel), known without reading the samples.
    int sampleCount() const { return static_cast<int>(frames_); }

    // A clip from samples made in code (tests, synthesised sounds).
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels,
                                             int frequency);
    // A silent clip of the given duration.
    static std::shared_ptr<AudioClip> Silence(std::string name, float seconds, int frequency = 22050);
    // Reads .wav or .ogg; null with `error` naming the file when it cannot.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, std::string& error);

    static void Reflect(TypeBuilder<AudioClip>& t);

    // The device's buffer for this clip (0 until uploaded).
    mutable unsigned deviceBuffer = 0;

private:
    size_t frames_ = 0;
    // The file the samples are still to be read from; empty once they are in memory.
    std::string pendingPath_;
    mutable std::once_flag read_;
    mutable std::vector<int16_t> samples_;
};

}  // namespace engine
