#include "host/assets/YamlMapValues.h"

namespace engine {

YamlMapValues::YamlMapValues(const YAML::Node& map) {
    if (!map.IsMap()) return;
    entries_.reserve(map.size());
    // One dereference per entry: the iterator builds its key-value pair anew on every '->'.
    for (const auto& entry : map)
        if (entry.first.IsScalar()) entries_.emplace_back(entry.first, entry.second);
}

const YAML::Node* YamlMapValues::Find(std::string_view key) const {
    for (const auto& [k, value] : entries_)
        if (k.Scalar() == key) return &value;
    return nullptr;
}

}  // namespace engine
