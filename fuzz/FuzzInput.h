#pragma once
// Shared by the reader fuzz targets: the readers take file paths, so each input is written to a file of
// this process's own before it is read: in memory (/dev/shm) where there is one, else in $TMPDIR. The
// folder goes when the process ends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

struct Scratch {
    std::string dir;
    Scratch() {
        const char* t = std::getenv("TMPDIR");
        std::error_code ec;
        std::string base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : (t && *t ? t : "/tmp");
        dir = base + "/vantor-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(dir, ec);
        if (ec) std::abort();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

inline std::string ScratchDir() {
    static const Scratch scratch;
    return scratch.dir;
}

inline std::string WriteInput(const uint8_t* data, size_t size, const char* name) {
    std::string path = ScratchDir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace fuzz
