// WAV files of the encodings sound tools write read into 16-bit clips; others fail naming the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/runtime/Log.h"

using namespace engine;

namespace {

struct WavLayout {
    uint16_t format = 1;  // 1 PCM, 3 float, 0xfffe extensible, 2 MS ADPCM
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint16_t subFormat = 1;  // the extensible layout's real encoding
    std::vector<uint8_t> samples;
    uint32_t declaredDataBytes = 0;  // 0: the payload's size
    bool chunkBeforeFormat = false;  // an odd-sized chunk first, padded to an even size
    bool withFormat = true, withData = true;
    uint16_t blockAlign = 0;  // 0: channels * bits / 8
};

// Little-endian fields, byte by byte.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) { Put(b, v, 2); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put(b, v, 4); }
void Tag(std::vector<uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

std::string WriteWav(const std::string& name, const WavLayout& s) {
    std::vector<uint8_t> body;
    Tag(body, "WAVE");
    if (s.chunkBeforeFormat) {
        Tag(body, "LIST");
        Put32(body, 3);
        Tag(body, "abc");  // three bytes and the pad
    }
    if (s.withFormat) {
        const bool extensible = s.format == 0xfffe;
        Tag(body, "fmt ");
        Put32(body, extensible ? 40 : 16);
        Put16(body, s.format);
        Put16(body, s.channels);
        Put32(body, 8000);
        const uint16_t align = s.blockAlign ? s.blockAlign : uint16_t(s.channels * s.bits / 8);
        Put32(body, 8000u * align);
        Put16(body, align);
        Put16(body, s.bits);
        if (extensible) {
            Put16(body, 22);
            Put16(body, s.bits);
            Put32(body, 0);
            Put16(body, s.subFormat);
            body.resize(body.size() + 14);
        }
    }
    if (s.withData) {
        Tag(body, "data");
        Put32(body, s.declaredDataBytes ? s.declaredDataBytes : uint32_t(s.samples.size()));
        body.insert(body.end(), s.samples.begin(), s.samples.end());
    }
    std::vector<uint8_t> file;
    Tag(file, "RIFF");
    Put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    const std::string path = ::testing::TempDir() + "clip-" + std::to_string(::getpid()) + "-" + name + ".wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float f : values) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put32(out, bits);
    }
    return out;
}

}  // namespace

TEST(AudioClipWav, EveryCommonEncodingReadsAsSigned16BitSamples) {
    auto reads = [](const char* name, const WavLayout& layout, const std::vector<int16_t>& samples, int channels) {
        std::string error;
        const std::string path = WriteWav(name, layout);
        auto clip = AudioClip::LoadFile(path, error);
        const std::vector<int16_t> read = clip ? clip->samples() : std::vector<int16_t>{};
        std::filesystem::remove(path);
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_EQ(read, samples) << name;
        EXPECT_EQ(clip->sampleCount(), int(samples.size()) / channels) << name;
        EXPECT_EQ(clip->channels, channels) << name;
        EXPECT_EQ(clip->frequency, 8000) << name;
        EXPECT_FLOAT_EQ(clip->length, float(samples.size()) / float(channels) / 8000.0f) << name;
    };
    reads("u8", {.bits = 8, .samples = {0, 128, 255}}, {-32768, 0, 32512}, 1);
    reads("s16-stereo", {.channels = 2, .samples = {1, 0, 0xff, 0xff, 0, 0x80, 0xff, 0x7f}}, {1, -1, -32768, 32767}, 2);
    reads("s24", {.bits = 24, .samples = {0xff, 0xff, 0x7f, 0, 0, 0x80, 0, 1, 0}}, {32767, -32768, 1}, 1);
    reads("s32", {.bits = 32, .samples = {0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0x80}}, {32767, -32768}, 1);
    reads("float", {.format = 3, .bits = 32, .samples = Floats({1.0f, -1.0f, 0.5f, 2.0f, NAN})},
          {32767, -32767, 16384, 32767, 0}, 1);
    reads("extensible", {.format = 0xfffe, .samples = {2, 0, 0xfe, 0xff}}, {2, -2}, 1);
    reads("empty", {.samples = {}}, {}, 1);
    reads("padded-chunk-first", {.samples = {5, 0}, .chunkBeforeFormat = true}, {5}, 1);
    // A file cut short keeps the whole frames it still has.
    reads("truncated", {.channels = 2, .samples = {1, 0, 2, 0, 3}, .declaredDataBytes = 4000}, {1, 2}, 2);
}

TEST(AudioClipWav, UnreadableFilesNameThemselvesAndWhy) {
    auto fails = [](const char* name, const WavLayout& layout, const char* why) {
        std::string error;
        const std::string path = WriteWav(name, layout);
        EXPECT_FALSE(AudioClip::LoadFile(path, error)) << name;
        std::filesystem::remove(path);
        EXPECT_NE(error.find(path), std::string::npos) << name << ": " << error;
        EXPECT_NE(error.find(why), std::string::npos) << name << ": " << error;
    };
    fails("adpcm", {.format = 2, .bits = 4, .samples = {0, 0}, .blockAlign = 256}, "unsupported WAV sample format");
    fails("float64", {.format = 3, .bits = 64, .samples = std::vector<uint8_t>(8)}, "unsupported WAV sample format");
    fails("extensible-alaw", {.format = 0xfffe, .bits = 8, .subFormat = 6, .samples = {0}}, "unsupported WAV sample format");
    fails("no-format", {.samples = {0, 0}, .withFormat = false}, "no 'fmt ' chunk");
    fails("no-data", {.samples = {}, .withData = false}, "no 'data' chunk");
    fails("bad-block", {.samples = {0, 0, 0, 0}, .blockAlign = 3}, "inconsistent 'fmt ' chunk");
}

// The samples are read on first use: a file that is gone or holds another sound by then plays nothing and
// says why, and one read stays in the clip.
TEST(AudioClipWav, SamplesReadOnFirstUseFromTheFileAsItLoaded) {
    const WavLayout stereo{.channels = 2, .samples = {1, 0, 2, 0, 3, 0, 4, 0}};
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> afterLoad;
        std::vector<int16_t> samples;
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, {1, 2, 3, 4}},
        {"removed", [](const std::string& path) { std::filesystem::remove(path); }, {}},
        {"other-layout", [](const std::string& path) { std::filesystem::copy_file(WriteWav("mono", {.samples = {9, 0}}), path, std::filesystem::copy_options::overwrite_existing); }, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string path = WriteWav(c.name, stereo);
        auto clip = AudioClip::LoadFile(path, error);
        ASSERT_TRUE(clip) << c.name << ": " << error;
        EXPECT_EQ(clip->sampleCount(), 2) << c.name;
        EXPECT_FLOAT_EQ(clip->length, 2 / 8000.0f) << c.name;
        c.afterLoad(path);
        LogCapture log;
        EXPECT_EQ(clip->samples(), c.samples) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Error, path), c.samples.empty() ? 1 : 0) << c.name;
        std::filesystem::remove(path);
        EXPECT_EQ(clip->samples(), c.samples) << c.name << ": read once";
        AudioClip copy(*clip);
        EXPECT_EQ(copy.samples(), c.samples) << c.name << ": copied";
        EXPECT_EQ(log.Count(LogLevel::Error), c.samples.empty() ? 1 : 0) << c.name;
    }
    std::filesystem::remove(::testing::TempDir() + "clip-" + std::to_string(::getpid()) + "-mono.wav");
}
