// Input timelines: any bytes give events with finite times in order, or located problems.
#include <cmath>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    std::string path = fuzz::WriteInput(data, size, "timeline.yaml");
    engine::InputTimeline timeline;
    std::vector<std::string> problems;
    bool ok = timeline.Load(path, problems);
    if (ok != problems.empty()) __builtin_trap();
    double previous = 0;
    for (const engine::InputEvent& e : timeline.events()) {
        if (!std::isfinite(e.time) || e.time < previous) __builtin_trap();
        previous = e.time;
    }
    if (ok) timeline.Apply(0, timeline.endTime(), true);
    engine::Input::Reset();
    return 0;
}
