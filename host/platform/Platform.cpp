#include "host/platform/Platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include "host/math/Mathf.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"

extern char** environ;

namespace engine {
namespace {
bool isHeadless = true;
int quality = 2;
Resolution resolution;
bool full = false;
bool quit = false;
int requests = 0;

struct PlatformState {
    bool headless = true;
    int quality = 2;
    Resolution resolution;
    bool full = false, quit = false;
    int requests = 0;
};
[[maybe_unused]] const bool registered = HostState::Register(
    {[] { return std::shared_ptr<void>(std::make_shared<PlatformState>()); },
     [](void* other) {
         auto& o = *static_cast<PlatformState*>(other);
         std::swap(isHeadless, o.headless);
         std::swap(quality, o.quality);
         std::swap(resolution, o.resolution);
         std::swap(full, o.full);
         std::swap(quit, o.quit);
         std::swap(requests, o.requests);
     }});
}  // namespace

bool Platform::headless() { return isHeadless; }
void Platform::SetHeadless(bool h) { isHeadless = h; }

const std::vector<std::string>& Platform::qualityNames() {
    static const std::vector<std::string> names = {"Low", "Medium", "High"};
    return names;
}

int Platform::qualityLevel() { return quality; }
void Platform::SetQualityLevel(int level) { quality = Mathf::Clamp(level, 0, static_cast<int>(qualityNames().size()) - 1); }

Resolution Platform::currentResolution() { return resolution; }
std::vector<Resolution> Platform::resolutions() {
    return {{640, 360}, {960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}};
}
void Platform::SetResolution(int width, int height, bool fullScreen) {
    if (width > 0 && height > 0) resolution = {width, height};
    full = fullScreen;
    ++requests;
}
bool Platform::fullScreen() { return full; }
int Platform::resolutionRequests() { return requests; }
void Platform::ReportWindowSize(int width, int height, bool fullScreen) {
    if (width > 0 && height > 0) resolution = {width, height};
    full = fullScreen;
}

void Platform::Quit() { quit = true; }
bool Platform::quitRequested() { return quit; }
void Platform::ClearQuit() { quit = false; }

bool Platform::OpenURL(const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        Log::Warning("Refusing to open '" + url + "': only https:// addresses are opened");
        return false;
    }
    if (isHeadless) {
        Log::Info("Would open " + url);
        return true;
    }
    // The address is one argument of xdg-open, never interpreted by a shell.
    pid_t pid;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        Log::Warning("Cannot open " + url + ": xdg-open is not available");
        return false;
    }
    return true;
}

}  // namespace engine
