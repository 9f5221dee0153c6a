// The quick YAML reader: for any bytes it either declines or gives exactly the general parser's nodes for a
// text the general reader accepts as one document.
#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <string>

#include "host/assets/FastYamlReader.h"
#include "tests/support/YamlTreeDifference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    YAML::Node fast;
    if (!engine::FastYamlReader::Read(text, fast)) return 0;
    try {
        if (YAML::LoadAll(text).size() != 1) __builtin_trap();
        if (!vantortest::YamlTreeDifference(fast, YAML::Load(text)).empty()) __builtin_trap();
    } catch (const YAML::Exception&) {
        __builtin_trap();  // taken quickly, refused by the parser
    }
    return 0;
}
