#include "host/runtime/Log.h"

#include <cstdio>

#include "host/runtime/HostState.h"

namespace engine {
namespace {
LogCapture* activeCapture = nullptr;
int errors = 0;
bool verbose = true;

// Each simulation counts its own errors and keeps its own verbosity.
struct LogState {
    int errors = 0;
    bool verbose = true;
};
[[maybe_unused]] const bool registered = HostState::Register(
    {[] { return std::shared_ptr<void>(std::make_shared<LogState>()); },
     [](void* other) {
         auto& o = *static_cast<LogState*>(other);
         std::swap(errors, o.errors);
         std::swap(verbose, o.verbose);
     }});
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++errors;
    if (activeCapture) {
        activeCapture->lines_.push_back(LogLine{level, std::string(text)});
        return;
    }
    if (level == LogLevel::Info && !verbose) return;
    const char* prefix = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

int Log::errorCount() { return errors; }
void Log::ResetCounts() { errors = 0; }
void Log::SetVerbose(bool v) { verbose = v; }

LogCapture::LogCapture() : previous_(activeCapture) { activeCapture = this; }
LogCapture::~LogCapture() { activeCapture = previous_; }

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const LogLine& l : lines_) n += l.level == level;
    return n;
}

int LogCapture::Count(LogLevel level, std::string_view part) const {
    int n = 0;
    for (const LogLine& l : lines_) n += l.level == level && l.text.find(part) != std::string::npos;
    return n;
}

}  // namespace engine
