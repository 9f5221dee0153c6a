#pragma once
// Reads the plain YAML that data files are written in straight into yaml-cpp nodes, many times faster than
// the general parser (whose scanner dominates the load of a large airfoil table or aircraft prefab):
//   asset: KorvaneAirfoil            # a comment
//   Identifier: "NACA 0012"
//   liftCurve: [[-180, 0.1], [0, 0],
//               [180, -0.1]]
//   children: &dialParts
//     - {name: Face, scale: [1, 1, 0.1]}
//     - name: Needle
//       components:
//         - type: MeshRenderer
//   more: *dialParts
// It understands block mappings and sequences (a sequence may sit at its key's indent), flow lists and
// mappings, plain scalars, quoted scalars on one line (escapes \n \t \\ \" \/ only), comments, and anchors and
// aliases of complete nodes (up to kMaxAliasNodes repeated). For such a text the nodes are the ones the
// general parser builds: the same types, scalars, tags, styles and marks, so every later message still names
// the right line and column. Anything else declines: other syntax (tags, block or multi-line scalars, other
// escapes, tabs, document markers, ...), a null or repeated key, a null value, nesting deeper than
// kMaxDepth. The caller then reads the text the general way, which reports what is wrong, so answers and
// messages never depend on which reader took a file (fuzz/FuzzYamlReader.cpp holds it to that).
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
