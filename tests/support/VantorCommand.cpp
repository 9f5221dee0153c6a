#include "tests/support/VantorCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>

namespace vantortest {

CommandRun Vantor(const std::string& args) { return Shell("'" + std::string(VANTOR_BINARY) + "' " + args); }

CommandRun Shell(const std::string& command) {
    std::string cmd = command + " 2>&1";
    CommandRun r;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    if (!pipe) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe.get())) r.out.append(buf.data(), n);
    int raw = pclose(pipe.release());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string LastLine(const std::string& out) {
    size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    size_t start = out.rfind('\n', end);
    size_t from = start == std::string::npos ? 0 : start + 1;
    return out.substr(from, end - from + 1);
}

}  // namespace vantortest
