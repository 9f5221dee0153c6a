#pragma once
// A mapping's values by key, gathered in one pass over it. yaml-cpp's own lookup, map["key"], walks the
// mapping converting every key it passes, and for a key that is not there builds a string stream to name it
// in a later error; objects, components and bindings leave most of their optional keys out.
//   const YamlMapValues values(node);
//   if (const YAML::Node* n = values.Find("enabled")) ...
#include <yaml-cpp/yaml.h>

#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class YamlMapValues {
public:
    // Any node: one that is not a mapping has no values.
    explicit YamlMapValues(const YAML::Node& map);
    // The value under a plain (scalar) key, as map[key] finds it; null when there is none. The node belongs
    // to this object: keep it in a named variable while the pointer is used.
    const YAML::Node* Find(std::string_view key) const;

private:
    std::vector<std::pair<YAML::Node, YAML::Node>> entries_;
};

}  // namespace engine
