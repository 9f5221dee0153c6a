#pragma once
// Where two yaml-cpp node trees differ in anything a reader can see: type, scalar, tag, style, the mark
// (offset, line, column) of every node, and the order of entries. Empty when they are the same.
#include <yaml-cpp/yaml.h>

#include <string>

namespace vantortest {

inline std::string YamlTreeDifference(const YAML::Node& a, const YAML::Node& b, const std::string& at = "/") {
    auto mark = [](const YAML::Node& n) {
        YAML::Mark m = n.Mark();
        return std::to_string(m.pos) + "@" + std::to_string(m.line) + ":" + std::to_string(m.column);
    };
    if (a.Type() != b.Type()) return at + ": type " + std::to_string(a.Type()) + " vs " + std::to_string(b.Type());
    if (mark(a) != mark(b)) return at + ": mark " + mark(a) + " vs " + mark(b);
    if (a.Tag() != b.Tag()) return at + ": tag '" + a.Tag() + "' vs '" + b.Tag() + "'";
    if (a.IsScalar() && a.Scalar() != b.Scalar()) return at + ": scalar '" + a.Scalar() + "' vs '" + b.Scalar() + "'";
    if (!a.IsSequence() && !a.IsMap()) return {};
    if (a.Style() != b.Style()) return at + ": style";
    if (a.size() != b.size()) return at + ": size " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    auto ia = a.begin(), ib = b.begin();
    for (size_t i = 0; ia != a.end(); ++ia, ++ib, ++i) {
        std::string here = at + std::to_string(i) + "/";
        std::string d = a.IsMap() ? YamlTreeDifference(ia->first, ib->first, here + "key") : std::string();
        if (d.empty()) d = a.IsMap() ? YamlTreeDifference(ia->second, ib->second, here) : YamlTreeDifference(*ia, *ib, here);
        if (!d.empty()) return d;
    }
    return {};
}

}  // namespace vantortest
