#pragma once
// Files of timed events: "events:" with a list of maps, each with its time "t" (input timelines, window
// event scripts):
//
//   events:
//     - {t: 0.5, ...}
//
// The file is read through YamlFile (its limits and checks hold). Reading checks the shape common to all of
// them (a map with only "events", each event a map of known keys with "t" in [0, kMaxTime]) and names every
// problem as "FILE:LINE:COL: message"; the caller reads each event's own keys.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace YAML {
class Node;
}

namespace engine {

using EventProblemReporter = std::function<void(const YAML::Node& at, const std::string& message)>;

struct EventListFile {
    static constexpr double kMaxTime = 1e6;  // s, longer than any run

    // Calls `each` for every well-formed event with its time; `keys` are the keys an event may have and
    // `shape` is how an event looks, for the message about one that is not a map. True when nothing was wrong
    // (including what `each` reported).
    static bool Read(const std::string& fullPath, const std::set<std::string>& keys, const std::string& shape,
                     std::vector<std::string>& problems,
                     const std::function<void(const YAML::Node& event, double t, const EventProblemReporter& report)>& each);

    // A number within [lo, hi] into `out`; anything else (text, NaN, infinities, out of range) is reported
    // as `what` and gives false.
    static bool Number(const YAML::Node& n, const char* what, double lo, double hi, double& out,
                       const EventProblemReporter& report);
};

}  // namespace engine
