#include "host/input/EventListFile.h"

#include <yaml-cpp/yaml.h>

namespace engine {

bool ReadEventList(const std::string& fullPath, const std::set<std::string>& keys, const std::string& shape,
                   std::vector<std::string>& problems,
                   const std::function<void(const YAML::Node& event, double t, const EventProblemReporter& report)>& each) {
    size_t before = problems.size();
    auto where = [&](const YAML::Mark& m) {
        return fullPath + ":" + std::to_string(m.line + 1) + ":" + std::to_string(m.column + 1) + ": ";
    };
    EventProblemReporter report = [&](const YAML::Node& n, const std::string& msg) { problems.push_back(where(n.Mark()) + msg); };
    YAML::Node doc;
    try {
        doc = YAML::LoadFile(fullPath);
    } catch (const YAML::BadFile&) {
        problems.push_back(fullPath + ":0:0: cannot open file");
        return false;
    } catch (const YAML::Exception& e) {
        problems.push_back(where(e.mark) + e.msg);
        return false;
    }
    const YAML::Node& evs = doc["events"];
    if (!evs || !evs.IsSequence()) {
        problems.push_back(fullPath + ":1:1: expected 'events:' with a list of events");
        return false;
    }
    for (const YAML::Node& e : evs) {
        if (!e.IsMap()) {
            report(e, "expected an event " + shape);
            continue;
        }
        for (auto f = e.begin(); f != e.end(); ++f)
            if (!keys.count(f->first.Scalar())) report(f->first, "unknown event key '" + f->first.Scalar() + "'");
        if (!e["t"]) {
            report(e, "event without a time 't'");
            continue;
        }
        double t = 0;
        try {
            t = e["t"].as<double>();
        } catch (const YAML::Exception& ex) {
            report(e, "bad event value: " + ex.msg);
            continue;
        }
        each(e, t, report);
    }
    return problems.size() == before;
}

}  // namespace engine
