// Input bindings: any bytes give bindings or located problems, and reading axes afterwards stays finite.
#include <cmath>
#include <cstdint>

#include "fuzz/FuzzInput.h"
#include "host/input/Input.h"
#include "host/runtime/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogCapture quiet;
    std::string path = fuzz::WriteInput(data, size, "input.yaml");
    engine::Input::Reset();
    std::vector<std::string> problems;
    if (engine::Input::LoadBindings(path, &problems)) {
        engine::Input::NewFrame(0.02, 0.02f);
        for (const std::string& axis : engine::Input::AxisNames())
            if (!std::isfinite(engine::Input::GetAxis(axis))) __builtin_trap();
        engine::Input::EndFrame();
    }
    engine::Input::Reset();
    return 0;
}
