#include "host/audio/AudioClip.h"

#include <dlfcn.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/audio/AudioDevice.h"
#include "host/reflect/Reflect.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kWavePcm = 1, kWaveFloat = 3, kWaveExtensible = 0xfffe;

// Integer PCM of 8 (unsigned), 16, 24 or 32 bits and 32-bit float, plain or in the extensible layout,
// converted to signed 16-bit at the file's own rate and channel count: the WAV files sound tools write.
// A data chunk cut short by a truncated file keeps its whole frames.
std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> file(in ? static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)) : 0);
    if (!in || !in.seekg(0) || !in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()))) {
        error = path + ": cannot read WAV file";
        return nullptr;
    }
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 || std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        error = path + ": cannot read WAV file: not a RIFF WAVE file";
        return nullptr;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    const unsigned char* data = nullptr;
    size_t dataBytes = 0;
    for (size_t at = 12; at + 8 <= file.size() && !data;) {
        const unsigned char* chunk = file.data() + at;
        const size_t size = Le32(chunk + 4);
        const size_t body = at + 8, available = std::min(size, file.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            format = Le16(chunk + 8);
            channels = Le16(chunk + 10);
            rate = Le32(chunk + 12);
            blockAlign = Le16(chunk + 20);
            bits = Le16(chunk + 22);
            // The extensible layout names the real encoding in its sub-format's first two bytes.
            if (format == kWaveExtensible && available >= 26) format = Le16(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = file.data() + body;
            dataBytes = available;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !data) {
        error = path + ": cannot read WAV file: " + (haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk before the samples");
        return nullptr;
    }
    const bool pcm = format == kWavePcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool real = format == kWaveFloat && bits == 32;
    if (!pcm && !real) {
        error = path + ": unsupported WAV sample format (encoding " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits; integer PCM of 8 to 32 bits or 32-bit float are read)";
        return nullptr;
    }
    const size_t bytesPerSample = bits / 8u;
    if (channels == 0 || rate == 0 || blockAlign != channels * bytesPerSample) {
        error = path + ": cannot read WAV file: inconsistent 'fmt ' chunk";
        return nullptr;
    }
    std::vector<int16_t> samples(dataBytes / blockAlign * channels);
    const bool native = pcm && bits == 16 && std::endian::native == std::endian::little;
    if (native && !samples.empty()) std::memcpy(samples.data(), data, samples.size() * 2);
    for (size_t i = 0; i < samples.size() && !native; ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        int16_t v = 0;
        if (real) {
            float f;
            std::memcpy(&f, p, 4);
            f = std::isnan(f) ? 0.0f : std::clamp(f, -1.0f, 1.0f);
            v = static_cast<int16_t>(std::lround(f * 32767.0f));
        } else if (bits == 8) {
            v = static_cast<int16_t>((p[0] - 128) * 256);
        } else {
            // The top 16 bits of a little-endian signed sample.
            v = static_cast<int16_t>(p[bytesPerSample - 2] | (p[bytesPerSample - 1] << 8));
        }
        samples[i] = v;
    }
    return AudioClip::Create(std::filesystem::path(path).stem().string(), std::move(samples), channels, static_cast<int>(rate));
}

// libvorbisfile, loaded on the first Ogg clip only: a program whose scenes use WAV sounds maps no
// decoder library. It is found by its name as the system loader finds any library.
struct Vorbis {
    decltype(&ov_fopen) open = nullptr;
    decltype(&ov_info) info = nullptr;
    decltype(&ov_read) read = nullptr;
    decltype(&ov_clear) clear = nullptr;
    std::string error;
};

const Vorbis& VorbisLibrary() {
    static const Vorbis vorbis = [] {
        Vorbis v;
        void* lib = dlopen("libvorbisfile.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            v.error = std::string("cannot load the Ogg Vorbis decoder: ") + (why ? why : "libvorbisfile.so.3");
            return v;
        }
        v.open = reinterpret_cast<decltype(&ov_fopen)>(dlsym(lib, "ov_fopen"));
        v.info = reinterpret_cast<decltype(&ov_info)>(dlsym(lib, "ov_info"));
        v.read = reinterpret_cast<decltype(&ov_read)>(dlsym(lib, "ov_read"));
        v.clear = reinterpret_cast<decltype(&ov_clear)>(dlsym(lib, "ov_clear"));
        if (!v.open || !v.info || !v.read || !v.clear) {
            v = Vorbis{};
            v.error = "cannot load the Ogg Vorbis decoder: libvorbisfile.so.3 lacks its functions";
        }
        return v;
    }();
    return vorbis;
}

std::shared_ptr<AudioClip> LoadOgg(const std::string& path, std::string& error) {
    const Vorbis& ov = VorbisLibrary();
    if (!ov.open) {
        error = path + ": " + ov.error;
        return nullptr;
    }
    OggVorbis_File file;
    if (ov.open(path.c_str(), &file) != 0) {
        error = path + ": not an Ogg Vorbis file";
        return nullptr;
    }
    vorbis_info* info = ov.info(&file, -1);
    int channels = info ? info->channels : 0;
    int rate = info ? static_cast<int>(info->rate) : 0;
    if (channels <= 0 || rate <= 0) {
        ov.clear(&file);
        error = path + ": Ogg Vorbis stream without channels or rate";
        return nullptr;
    }
    std::vector<int16_t> samples;
    char chunk[8192];
    int section = 0;
    for (;;) {
        long got = ov.read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            ov.clear(&file);
            error = path + ": damaged Ogg Vorbis data";
            return nullptr;
        }
        size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(got) / 2);
        std::memcpy(samples.data() + at, chunk, static_cast<size_t>(got) / 2 * 2);
    }
    ov.clear(&file);
    return AudioClip::Create(std::filesystem::path(path).stem().string(), std::move(samples), channels, rate);
}

}  // namespace

AudioClip::~AudioClip() {
    if (deviceBuffer) AudioDevice::ReleaseBuffer(deviceBuffer);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string clipName, std::vector<int16_t> pcm, int channelCount,
                                             int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    clip->channels = channelCount > 0 ? channelCount : 1;
    clip->frequency = rate > 0 ? rate : 44100;
    clip->samples = std::move(pcm);
    clip->length = static_cast<float>(clip->sampleCount()) / static_cast<float>(clip->frequency);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string clipName, float seconds, int rate) {
    size_t n = seconds > 0 ? static_cast<size_t>(seconds * static_cast<float>(rate) + 0.5f) : 0;
    return Create(std::move(clipName), std::vector<int16_t>(n, 0), 1, rate);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    std::string ext = Lower(std::filesystem::path(fullPath).extension().string());
    if (ext == ".wav") return LoadWav(fullPath, error);
    if (ext == ".ogg") return LoadOgg(fullPath, error);
    error = fullPath + ": audio clips are .wav or .ogg files";
    return nullptr;
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
    t.info.loadFile = [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
        return LoadFile(fullPath, error);
    };
}

VANTOR_REGISTER_ASSET(AudioClip)

}  // namespace engine
