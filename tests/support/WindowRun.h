#pragma once
// Running the game in a window under a virtual X server with Mesa's software OpenGL, and reading the
// colours of its screenshots.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/render/ImageFile.h"

namespace vantortest {

inline bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// A command under a virtual X server with a 1280 x 720 screen. The X client libraries and Mesa's
// driver keep a few allocations to the end, which a sanitized build would report as leaks of that
// process; our own code's leaks are covered by the unit tests.
inline std::string UnderXvfb(const std::string& program) {
    return "xvfb-run -a -s '-screen 0 1280x720x24' env LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null "
           "ASAN_OPTIONS=detect_leaks=0 " + program;
}

struct Rgb {
    int r, g, b;
};

inline Rgb At(const engine::Image& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return {p[0], p[1], p[2]};
}

// Mean colour of a square around (x, y), so one stray pixel decides nothing.
inline Rgb Mean(const engine::Image& img, int x, int y, int half) {
    int r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx, ++n) {
            Rgb c = At(img, x + dx, y + dy);
            r += c.r;
            g += c.g;
            b += c.b;
        }
    return {r / n, g / n, b / n};
}

}  // namespace vantortest
