// Drives a fuzz target where libFuzzer is not available (the regular test build):
//   fuzz_x [--seconds N] [--seed S] DIR_OR_FILE...
// Every file given (seeds and kept regressions) is read once, then, for N seconds, mutations of them:
// byte flips, insertions, deletions, repeats, splices and YAML tokens. A crash fails the sanitizer build.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::string;

const char* const kTokens[] = {"&a ", "*a", "&b [*a, *a]", "[", "]", "{", "}", "- ", ": ", "\n", "\n  ", "---\n",
                               ".nan", ".inf", "-.inf", "1e300", "-1", "2147483648", "? ", "!!str ", "\"", "'",
                               "#", "prefab: ", "objects:", "components:", "children:", "type: ", "overrides:",
                               "events:", "axes:", "buttons:", "{\"int\": 1}", "{\"float\": 1e999}", "\\u0000"};

void Run(const Bytes& b) { LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(b.data()), b.size()); }

Bytes Mutate(const std::vector<Bytes>& seeds, std::mt19937& rng) {
    auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
    Bytes b = seeds[pick(seeds.size())];
    int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits; ++e) {
        size_t at = pick(b.size() + 1);
        switch (pick(6)) {
            case 0:
                if (!b.empty()) b[pick(b.size())] ^= static_cast<char>(1u << pick(8));
                break;
            case 1: b.insert(at, 1, static_cast<char>(pick(256))); break;
            case 2: b.erase(at, pick(16)); break;
            case 3: {
                size_t len = pick(64);
                if (at < b.size()) b.insert(at, b.substr(at, len));
                break;
            }
            case 4: {
                const Bytes& other = seeds[pick(seeds.size())];
                size_t from = pick(other.size() + 1);
                b = b.substr(0, at) + other.substr(from, pick(256));
                break;
            }
            default: b.insert(at, kTokens[pick(std::size(kTokens))]); break;
        }
    }
    return b.size() > 65536 ? b.substr(0, 65536) : b;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    unsigned seed = 1;
    std::vector<Bytes> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
            continue;
        }
        if (a == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::atoi(argv[++i]));
            continue;
        }
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(a)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(a))
                if (e.is_regular_file()) files.push_back(e.path());
        } else {
            files.push_back(a);
        }
        for (const auto& f : files) {
            std::ifstream in(f, std::ios::binary);
            inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            Run(inputs.back());
        }
    }
    if (inputs.empty()) inputs.emplace_back();
    std::mt19937 rng(seed);
    long runs = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Run(Mutate(inputs, rng));
        ++runs;
    }
    std::printf("%zu inputs replayed, %ld mutations run\n", inputs.size(), runs);
    return 0;
}
