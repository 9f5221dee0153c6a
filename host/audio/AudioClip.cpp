/*
 * Loads sounds as interleaved 16-bit samples. LoadFile picks the reader by file extension: an Ogg
 * file is decoded completely at once, while a WAV file has only its chunk headers read and its
 * path kept. The first call of samples() then reads the headers again, compares them with what the
 * clip recorded, and converts the data; later calls return the same vector. Load errors go back to
 * the caller as text, but errors of that delayed read can only be logged and leave the clip empty.
 */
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
#include "host/runtime/Log.h"

namespace engine {
namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Assembled byte by byte, so neither the host's byte order nor alignment matters: 44 AC 00 00 in
// hex gives 44100. The top byte is widened to unsigned first, since shifting it as an int could
// run into the sign bit.
uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kWavePcm = 1, kWaveFloat = 3, kWaveExtensible = 0xfffe;

// A WAV file's layout, from its chunk headers.
struct WavLayout {
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    size_t dataAt = 0, dataBytes = 0;
    // Valid only for a layout ReadWavLayout accepted, which ensures blockAlign is not 0. The
    // division drops a partial last frame: 1003 bytes at 4 bytes a frame give 250 frames.
    size_t frames() const { return dataBytes / blockAlign; }
};

// Reads parts of a file at given offsets.
class WavFile {
public:
    // The stream opens at its end, so the first position it reports is the file size.
    explicit WavFile(const std::string& path) : in_(path, std::ios::binary | std::ios::ate) {
        size_ = in_ ? static_cast<size_t>(std::max<std::streamoff>(in_.tellg(), 0)) : 0;
    }
    bool ok() const { return static_cast<bool>(in_); }
    size_t size() const { return size_; }
    bool ReadAt(size_t at, void* to, size_t n) {
        // A failed or short read leaves error flags set that would make the following seeks and
        // reads fail too, so each call starts by clearing them.
        in_.clear();
        return n == 0 || (in_.seekg(static_cast<std::streamoff>(at)) &&
                          in_.read(static_cast<char*>(to), static_cast<std::streamsize>(n)));
    }

private:
    std::ifstream in_;
    size_t size_ = 0;
};

// Integer PCM of 8 (unsigned), 16, 24 or 32 bits and 32-bit float, plain or in the extensible layout: the
// WAV files sound tools write. Only the chunk headers are read. A data chunk cut short by a truncated file
// keeps its whole frames.
bool ReadWavLayout(WavFile& file, const std::string& path, WavLayout& out, std::string& error) {
    const size_t fileSize = file.size();
    unsigned char riff[12];
    if (!file.ok() || (fileSize >= 12 && !file.ReadAt(0, riff, 12))) {
        error = path + ": cannot read WAV file";
        return false;
    }
    if (fileSize < 12 || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = path + ": cannot read WAV file: not a RIFF WAVE file";
        return false;
    }
    WavLayout l;
    bool haveFormat = false, haveData = false;
    // Stops at the first data chunk, so the format chunk has to come before it. Each round moves
    // on by at least the 8 header bytes, so a chunk of size 0 cannot hold the loop in place.
    for (size_t at = 12; at + 8 <= fileSize && !haveData;) {
        unsigned char chunk[8 + 26];
        const size_t body = at + 8;
        if (!file.ReadAt(at, chunk, 8)) break;
        const size_t size = Le32(chunk + 4);
        // The size in the header may reach past the end of the file; available is the part that is
        // really there. The condition of the loop keeps body within the file, so the subtraction
        // cannot wrap.
        const size_t available = std::min(size, fileSize - body);
        // A format chunk under 16 bytes is passed over like an unknown chunk, and the file is then
        // refused for having no format.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            if (!file.ReadAt(body, chunk + 8, std::min<size_t>(available, 26))) break;
            l.format = Le16(chunk + 8);
            l.channels = Le16(chunk + 10);
            l.rate = Le32(chunk + 12);
            l.blockAlign = Le16(chunk + 20);
            l.bits = Le16(chunk + 22);
            // The extensible layout names the real encoding in its sub-format's first two bytes.
            if (l.format == kWaveExtensible && available >= 26) l.format = Le16(chunk + 32);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            haveData = true;
            l.dataAt = body;
            l.dataBytes = available;
        }
        // Skips by the declared size, not the available one, so a chunk that runs past the end
        // also ends the loop. A body of 5 bytes moves the position by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        error = path + ": cannot read WAV file: " + (haveFormat ? "no 'data' chunk" : "no 'fmt ' chunk before the samples");
        return false;
    }
    const bool pcm = l.format == kWavePcm && (l.bits == 8 || l.bits == 16 || l.bits == 24 || l.bits == 32);
    const bool real = l.format == kWaveFloat && l.bits == 32;
    if (!pcm && !real) {
        error = path + ": unsupported WAV sample format (encoding " + std::to_string(l.format) + ", " +
                std::to_string(l.bits) + " bits; integer PCM of 8 to 32 bits or 32-bit float are read)";
        return false;
    }
    // Samples must be packed without gaps, as ReadWavSamples steps through them by sample size
    // alone: 24-bit stereo needs 2 * 3 = 6 bytes a frame. With channels and bits above 0 this also
    // rules out a blockAlign of 0.
    if (l.channels == 0 || l.rate == 0 || l.blockAlign != l.channels * (l.bits / 8u)) {
        error = path + ": cannot read WAV file: inconsistent 'fmt ' chunk";
        return false;
    }
    out = l;
    return true;
}

// The samples of a layout ReadWavLayout accepted, converted to signed 16-bit.
bool ReadWavSamples(WavFile& file, const std::string& path, const WavLayout& l, std::vector<int16_t>& samples,
                    std::string& error) {
    const size_t bytesPerSample = l.bits / 8u;
    // Sized from whole frames, so the read below never asks for the bytes of a partial last frame.
    samples.assign(l.frames() * l.channels, 0);
    // 16-bit samples go straight from the file into the clip.
    const bool native = l.format == kWavePcm && l.bits == 16 && std::endian::native == std::endian::little;
    std::vector<unsigned char> encoded(native ? 0 : samples.size() * bytesPerSample);
    if (!file.ReadAt(l.dataAt, native ? static_cast<void*>(samples.data()) : encoded.data(),
                     native ? samples.size() * 2 : encoded.size())) {
        error = path + ": cannot read WAV file";
        return false;
    }
    const unsigned char* data = encoded.data();
    for (size_t i = 0; i < samples.size() && !native; ++i) {
        const unsigned char* p = data + i * bytesPerSample;
        int16_t v = 0;
        if (l.format == kWaveFloat) {
            float f;
            std::memcpy(&f, p, 4);
            // NaN becomes silence and louder values are clipped, because the conversion to 16 bits
            // is only meaningful inside that range. 0.5 becomes 16384, and -1 becomes -32767.
            f = std::isnan(f) ? 0.0f : std::clamp(f, -1.0f, 1.0f);
            v = static_cast<int16_t>(std::lround(f * 32767.0f));
        } else if (l.bits == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            v = static_cast<int16_t>((p[0] - 128) * 256);
        } else {
            // The top 16 bits of a little-endian signed sample.
            v = static_cast<int16_t>(p[bytesPerSample - 2] | (p[bytesPerSample - 1] << 8));
        }
        samples[i] = v;
    }
    return true;
}

// libvorbisfile, loaded on the first Ogg clip only: a program whose scenes use WAV sounds maps no
// decoder library. It is found by its name as the system loader finds any library.
struct Vorbis {
    // The header is used only for the function types; the addresses come from dlsym. A null open
    // marks the library as unusable, with the reason in error.
    decltype(&ov_fopen) open = nullptr;
    decltype(&ov_info) info = nullptr;
    decltype(&ov_read) read = nullptr;
    decltype(&ov_clear) clear = nullptr;
    std::string error;
};

const Vorbis& VorbisLibrary() {
    // The static is initialised once, even with several threads calling, and a failure is kept as
    // well: later Ogg clips get the same error without another attempt. The library is not closed,
    // since the pointers stay in use.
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
            // Resets every pointer, so that the test of open in LoadOgg also covers a library with
            // only some of the functions.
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
    // Copied out now because info belongs to the open file and is gone after clear. From the
    // successful open onwards, each way out must call clear, which also closes the file.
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
        // The arguments ask for little-endian, 2-byte, signed samples. The result is a byte count,
        // so 4096 bytes add 2048 samples; 0 is the end of the stream and a negative value an
        // error, which discards what was decoded so far.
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
    // The copy constructor leaves deviceBuffer at 0, so destroying a copy does not release the
    // buffer of its source.
    if (deviceBuffer) AudioDevice::ReleaseBuffer(deviceBuffer);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string clipName, std::vector<int16_t> pcm, int channelCount,
                                             int rate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    // Zero or negative channels and rates are replaced because both are divisors below. With 88200
    // values, 2 channels and a rate of 44100 the clip has 44100 frames and lasts 1 second.
    clip->channels = channelCount > 0 ? channelCount : 1;
    clip->frequency = rate > 0 ? rate : 44100;
    // Taken before the vector is moved away on the next line.
    clip->frames_ = pcm.size() / static_cast<size_t>(clip->channels);
    clip->samples_ = std::move(pcm);
    clip->length = static_cast<float>(clip->sampleCount()) / static_cast<float>(clip->frequency);
    return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
    // Threads that arrive during the first read wait for it. A failed read returns normally and so
    // counts as done: the error is logged once and later calls return the empty vector.
    std::call_once(read_, [this] {
        // Clips from Create already hold their samples and have no path to read.
        if (pendingPath_.empty()) return;
        // The file is read again from its headers: one that changed since the clip loaded plays nothing
        // rather than samples of another layout.
        std::string error;
        WavFile file(pendingPath_);
        WavLayout now;
        // Filled separately and moved over only on success, since ReadWavSamples sizes its output
        // before it reads and would leave zeros behind on failure.
        std::vector<int16_t> read;
        if (!ReadWavLayout(file, pendingPath_, now, error)) {
        } else if (now.channels != channels || static_cast<int>(now.rate) != frequency || now.frames() != frames_) {
            error = pendingPath_ + ": the file changed after the clip loaded; it plays nothing";
        } else if (ReadWavSamples(file, pendingPath_, now, read, error)) {
            samples_ = std::move(read);
            return;
        }
        Log::Error(error);
    });
    return samples_;
}

std::shared_ptr<AudioClip> AudioClip::Silence(std::string clipName, float seconds, int rate) {
    // Adding 0.5 rounds to the nearest frame. A duration that is zero, negative or NaN fails the
    // comparison and gives a clip without frames.
    size_t n = seconds > 0 ? static_cast<size_t>(seconds * static_cast<float>(rate) + 0.5f) : 0;
    return Create(std::move(clipName), std::vector<int16_t>(n, 0), 1, rate);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    std::string ext = Lower(std::filesystem::path(fullPath).extension().string());
    if (ext == ".wav") {
        WavFile file(fullPath);
        WavLayout layout;
        if (!ReadWavLayout(file, fullPath, layout, error)) return nullptr;
        auto clip = std::make_shared<AudioClip>();
        clip->name = std::filesystem::path(fullPath).stem().string();
        clip->channels = layout.channels;
        clip->frequency = static_cast<int>(layout.rate);
        clip->frames_ = layout.frames();
        clip->length = static_cast<float>(clip->frames_) / static_cast<float>(clip->frequency);
        // Hands the samples over to samples(); sound data that cannot be read therefore shows up
        // there and not as an error of this call.
        clip->pendingPath_ = fullPath;
        return clip;
    }
    if (ext == ".ogg") return LoadOgg(fullPath, error);
    error = fullPath + ": audio clips are .wav or .ogg files";
    return nullptr;
}

void AudioClip::Reflect(TypeBuilder<AudioClip>& t) {
    // Lets the asset system load clips without knowing their type. The return type is spelled out
    // so that the clip pointer converts to one of Asset; null and the error text pass through
    // unchanged.
    t.info.loadFile = [](const std::string& fullPath, std::string& error) -> std::shared_ptr<Asset> {
        return LoadFile(fullPath, error);
    };
}

VANTOR_REGISTER_ASSET(AudioClip)

}  // namespace engine
