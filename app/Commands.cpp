#include "app/Commands.h"

#include <filesystem>

#include "host/runtime/Runtime.h"

namespace vantor::app {
namespace {
int exitCode = 0;
}

int ExitCode() { return exitCode; }
void SetExitCode(int code) { exitCode = code; }

std::string ResolveSceneArgument(const std::string& argument) {
    // Error-code forms: an over-long or unreadable path is "not found", never an uncaught exception.
    std::error_code ec;
    if (std::filesystem::exists(argument, ec)) {
        std::filesystem::path full = std::filesystem::absolute(argument, ec);
        if (!ec) return full.string();
    }
    return engine::SceneManager::ScenePath(argument);
}

}  // namespace vantor::app
