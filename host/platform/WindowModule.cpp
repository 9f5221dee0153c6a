#include "host/platform/WindowModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace engine {
namespace {

struct ModuleState {
    bool tried = false;
    void* handle = nullptr;
    std::string error;
};

ModuleState& M() {
    static ModuleState m;
    return m;
}

}  // namespace

std::string WindowModule::Path() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (self.parent_path() / VANTOR_WINDOW_MODULE).string();
}

bool WindowModule::Load(std::string& error) {
    ModuleState& m = M();
    if (!m.tried) {
        m.tried = true;
        const std::string path = Path();
        if (path.empty()) {
            m.error = "cannot find the program's own directory (/proc/self/exe is unreadable)";
        } else if (std::error_code ec; !std::filesystem::exists(path, ec)) {
            m.error = path + " is missing (it is built and placed beside the program)";
        } else if (m.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); !m.handle) {
            const char* why = dlerror();
            m.error = "cannot load " + path + ": " + (why ? why : "unknown reason");
        }
    }
    error = m.error;
    return m.handle != nullptr;
}

bool WindowModule::loaded() { return M().handle != nullptr; }

void* WindowModule::Symbol(const char* name) { return M().handle ? dlsym(M().handle, name) : nullptr; }

}  // namespace engine
