#pragma once
// Reads the plain YAML that data files are written in straight into yaml-cpp nodes, many times faster than
// the general parser (whose scanner dominates the load of a large airfoil table or aircraft prefab):
//   prefab:
//     name: Rotor
//     components:
//       - {type: BoxCollider, size: [1, 0.5, 2]}
//       - type: KorvaneAirfoil
//         Identifier: "NACA 0012"
//         liftCurve: [[-180, 0.1], [0, 0],
//                     [180, -0.1]]
// It understands block mappings and sequences, flow lists and mappings, plain scalars and quoted scalars
// without escapes, anchors and aliases of complete nodes (up to kMaxAliasNodes repeated), and comments. For such a text the nodes are the ones the general parser builds: the same
// types, scalars, tags, styles and marks (so every message still names the right line and column).
// Anything else declines: other syntax (tags, block or multi-line scalars, escapes, tabs, several
// documents, ...), a key that is null or repeated, nesting deeper than kMaxDepth, and any text the general
// reader would refuse. The caller then reads the text the general way, so answers and messages never depend
// on which reader took a file.
#include <cstddef>
#include <string_view>

namespace YAML {
class Node;
}

namespace engine {

struct FastYamlReader {
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxAliasNodes = 100000;

    // True with doc set when the whole text was read; false (doc untouched) when it must be parsed in full.
    static bool Read(std::string_view text, YAML::Node& doc);
};

}  // namespace engine
