#include "host/input/EventListFile.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <sstream>

#include "host/assets/YamlFile.h"

namespace engine {

bool EventListFile::Number(const YAML::Node& n, const char* what, double lo, double hi, double& out,
                           const EventProblemReporter& report) {
    bool ok = n.IsScalar();
    if (ok) {
        try {
            out = n.as<double>();
        } catch (const YAML::Exception&) {
            ok = false;
        }
    }
    if (!ok) {
        report(n, std::string("expected a number for '") + what + "', found '" + n.Scalar() + "'");
        return false;
    }
    if (!(out >= lo && out <= hi)) {
        std::ostringstream range;
        range << lo << " to " << hi;
        report(n, std::string("'") + what + "' is " + n.Scalar() + "; expected " + range.str());
        return false;
    }
    return true;
}

bool EventListFile::Read(const std::string& fullPath, const std::set<std::string>& keys, const std::string& shape,
                         std::vector<std::string>& problems,
                         const std::function<void(const YAML::Node& event, double t, const EventProblemReporter& report)>& each) {
    size_t before = problems.size();
    EventProblemReporter report = [&](const YAML::Node& n, const std::string& msg) {
        YAML::Mark m = n.Mark();
        problems.push_back(fullPath + ":" + std::to_string(std::max(0, m.line + 1)) + ":" +
                           std::to_string(std::max(0, m.column + 1)) + ": " + msg);
    };
    YAML::Node doc;
    std::vector<LoadProblem> fileProblems;
    if (!YamlFile::Read(fullPath, doc, fileProblems)) {
        for (const LoadProblem& p : fileProblems) problems.push_back(p.ToString());
        return false;
    }
    if (!doc.IsMap() || !doc["events"] || !doc["events"].IsSequence()) {
        report(doc.IsMap() && doc["events"] ? doc["events"] : doc, "expected 'events:' with a list of events");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it->first.Scalar() != "events") report(it->first, "unknown key '" + it->first.Scalar() + "'");
    for (const YAML::Node& e : doc["events"]) {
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
        if (!Number(e["t"], "t", 0, kMaxTime, t, report)) continue;
        each(e, t, report);
    }
    return problems.size() == before;
}

}  // namespace engine
