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
#include <functional>
#include <string_view>

namespace YAML {
class Node;
}

namespace engine {

struct NumberTable;

struct FastYamlReader {
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxAliasNodes = 100000;

    // True with doc set when the whole text was read; false (doc untouched) when it must be parsed in full.
    static bool Read(std::string_view text, YAML::Node& doc);
    // The same reading for a text whose top level is a block mapping, handed to `each` one entry at a time
    // (a mapping of that one key, nodes as Read makes them), each entry's nodes freed once `each` lets go,
    // so a large table never has its whole tree in memory. False when the text must be parsed in full, also
    // after some entries (an anchor, which a later entry could repeat, declines too), or when `each` returns
    // false: the entries handed out so far then stand for nothing.
    // With `numbers` given, an entry "key: [numbers]" or "key: [[numbers], ...]" (a list or table of plain
    // scalars on its line or continued over lines) is offered to it first as text, without nodes: true takes
    // it (`each` never sees it), false leaves it to `each` as nodes.
    using NumbersTaker = std::function<bool(std::string_view key, const NumberTable& table)>;
    static bool ReadEntries(std::string_view text, const std::function<bool(const YAML::Node& entry)>& each,
                            const NumbersTaker& numbers = {});
    // The same reading for a text of one top-level key, `outer`, whose value is a block mapping that ends
    // with a block sequence under `list` (a prefab: its root object with the children last): `head` gets that
    // mapping once the entries before the list are read (the list in it empty), then `each` gets the list's
    // entries one at a time, each entry's nodes freed once `each` lets go, so the whole tree is never in
    // memory at once. A mapping without such a list goes to `head` whole. An alias in an entry of the list
    // must name an anchor of the same entry. False as for ReadEntries, also when `head` returns false, when
    // anything follows the list, or when the top level holds another key.
    static bool ReadTrailingList(std::string_view text, std::string_view outer, std::string_view list,
                                 const std::function<bool(const YAML::Node& head)>& head,
                                 const std::function<bool(const YAML::Node& entry)>& each);
};

}  // namespace engine
