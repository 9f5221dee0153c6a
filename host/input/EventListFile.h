#pragma once
// Files of timed events: "events:" with a list of maps, each with its time "t" (input timelines, window
// event scripts). Reading checks the shape common to all of them and names every problem as
// "FILE:LINE:COL: message"; the caller reads each event's own keys.
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace YAML {
class Node;
}

namespace engine {

using EventProblemReporter = std::function<void(const YAML::Node& at, const std::string& message)>;

// Calls `each` for every well-formed event with its time; `keys` are the keys an event may have and
// `shape` is how an event looks, for the message about one that is not a map. True when nothing was wrong.
bool ReadEventList(const std::string& fullPath, const std::set<std::string>& keys, const std::string& shape,
                   std::vector<std::string>& problems,
                   const std::function<void(const YAML::Node& event, double t, const EventProblemReporter& report)>& each);

}  // namespace engine
