#include "host/render/BuiltinTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {
namespace {

float Hash(int x, int y, int salt) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(salt) * 83492791u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

// Tileable value noise on a grid of `cells` per side.
float TileNoise(float u, float v, int cells, int salt) {
    float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, salt); };
    float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

void Fill(Image& img, int size, const std::function<void(float, float, float*)>& shade) {
    img.width = img.height = size;
    img.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float c[4] = {1, 1, 1, 1};
            shade((static_cast<float>(x) + 0.5f) / static_cast<float>(size), (static_cast<float>(y) + 0.5f) / static_cast<float>(size), c);
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
}

float Grain(float u, float v, int salt) {
    return 0.5f * TileNoise(u, v, 8, salt) + 0.3f * TileNoise(u, v, 32, salt + 1) + 0.2f * TileNoise(u, v, 128, salt + 2);
}

}  // namespace

bool BuiltinTextures::Make(const std::string& name, Image& out) {
    if (name == "builtin/white") {
        Fill(out, 4, [](float, float, float*) {});
    } else if (name == "builtin/checker") {
        Fill(out, 256, [](float u, float v, float* c) {
            bool odd = (static_cast<int>(u * 8) + static_cast<int>(v * 8)) % 2;
            c[0] = c[1] = c[2] = odd ? 0.55f : 0.85f;
        });
    } else if (name == "builtin/grass") {
        Fill(out, 256, [](float u, float v, float* c) {
            float n = Grain(u, v, 11);
            c[0] = 0.22f + 0.18f * n;
            c[1] = 0.42f + 0.22f * n;
            c[2] = 0.14f + 0.08f * n;
        });
    } else if (name == "builtin/asphalt") {
        Fill(out, 256, [](float u, float v, float* c) {
            float n = Grain(u, v, 23);
            c[0] = c[1] = c[2] = 0.18f + 0.12f * n;
        });
    } else if (name == "builtin/concrete") {
        Fill(out, 256, [](float u, float v, float* c) {
            float n = Grain(u, v, 37);
            bool joint = u < 0.01f || v < 0.01f;
            c[0] = c[1] = c[2] = joint ? 0.45f : 0.62f + 0.12f * n;
            c[2] += 0.02f;
        });
    } else if (name == "builtin/helipad") {
        Fill(out, 512, [](float u, float v, float* c) {
            float n = Grain(u, v, 41);
            c[0] = c[1] = c[2] = 0.30f + 0.08f * n;
            float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
            bool ring = r > 0.38f && r < 0.44f;
            bool bar = std::fabs(dx) < 0.16f && std::fabs(dy) < 0.035f;
            bool legs = std::fabs(std::fabs(dx) - 0.14f) < 0.035f && std::fabs(dy) < 0.22f;
            if (ring) {
                c[0] = 0.95f;
                c[1] = 0.80f;
                c[2] = 0.10f;
            } else if (bar || legs) {
                c[0] = c[1] = c[2] = 0.95f;
            }
        });
    } else if (name == "builtin/rotordisc") {
        // A spinning rotor seen as a whole: faint near the hub, denser towards the tips where the blades
        // sweep most, a darker tip ring, fine streaks of the blade passages; nothing outside the disc.
        Fill(out, 256, [](float u, float v, float* c) {
            float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy) * 2;
            float streaks = 0.85f + 0.15f * std::sin(r * 90.0f);
            float a = r > 1.0f ? 0.0f : (0.35f + 0.45f * r * r) * streaks;
            if (r > 0.95f && r <= 1.0f) a = 0.9f;
            a *= std::clamp((1.0f - r) * 60.0f, 0.0f, 1.0f) * std::clamp((r - 0.04f) * 20.0f, 0.0f, 1.0f);
            c[3] = a;
        });
    } else if (name == "builtin/puff") {
        Fill(out, 64, [](float u, float v, float* c) {
            float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy) * 2;
            c[3] = std::clamp(1 - r, 0.0f, 1.0f);
            c[3] *= c[3];
        });
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
