#pragma once
// Runs the built `vantor` binary as a user would, for tests of its verbs.
#include <string>

namespace vantortest {

struct CommandRun {
    int status = -1;
    std::string out;  // standard output and standard error together
};

// `args` are trusted test literals, appended to the binary's path.
CommandRun Vantor(const std::string& args);
// A whole shell command line (trusted test literals), for runs under a wrapper such as xvfb-run.
CommandRun Shell(const std::string& command);
// The last non-empty line of a command's output (the JSON summary of `vantor sim`).
std::string LastLine(const std::string& out);

}  // namespace vantortest
