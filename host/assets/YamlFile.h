#pragma once
// Reads one YAML document from a file for the readers of scenes, prefabs, assets, timelines and bindings,
// refusing what none of them can use safely, each with "FILE:LINE:COL: message":
//   - a path that is a directory, a name component over 255 bytes, a file that cannot be opened or is
//     larger than kMaxFileBytes;
//   - a second document ("---"): only the first would be read, so the rest would be silently ignored;
//   - the same key twice in one mapping (the second would be ignored);
//   - an alias inside the node it names (a cycle), and aliases that together repeat more than
//     kMaxAliasNodes nodes (a few hundred bytes can otherwise stand for billions of objects);
//   - nesting deeper than kMaxDepth.
// An empty file reads as a null document. Plain data files are read by FastYamlReader in one quick pass, into
// the same nodes; whatever it declines gets the full parse and the checks above.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/reflect/LoadContext.h"

namespace YAML {
class Node;
}

namespace engine {

struct NumberTable;

struct YamlFile {
    static constexpr size_t kMaxFileBytes = 256u << 20;
    static constexpr size_t kMaxAliasNodes = 1000000;
    static constexpr int kMaxDepth = 200;

    // True with doc set when the file is one clean document; otherwise false with problems appended.
    static bool Read(const std::string& path, YAML::Node& doc, std::vector<LoadProblem>& problems);
    // Reads a file as Read does and hands its document to `take` in parts: plain data whose top level is a
    // mapping one entry at a time (a mapping of one key; FastYamlReader::ReadEntries), anything else whole.
    // `start` is called before the first part, and again before the whole document when reading entry by
    // entry gives up partway or `take` returns false: what was taken before then stands for nothing.
    // `takeNumbers`, when given, is offered the entries that are lists or tables of numbers first
    // (FastYamlReader::ReadEntries); what it leaves reaches `take` as nodes.
    static bool ReadInParts(const std::string& path, const std::function<void()>& start,
                            const std::function<bool(const YAML::Node& part)>& take,
                            std::vector<LoadProblem>& problems,
                            const std::function<bool(std::string_view key, const NumberTable& table)>& takeNumbers = {});
    // Reads a file as Read does and hands its document to `head` and `each` in parts where it can
    // (FastYamlReader::ReadTrailingList: the value of the one top-level key `outer` with the block sequence
    // under `list` empty, then that sequence's entries one at a time), otherwise to `whole`. `start` is
    // called before the first part, and again before the whole document when reading in parts gives up
    // partway or a callback returns false: what was taken before then stands for nothing.
    static bool ReadTrailingListInParts(const std::string& path, const std::string& outer, const std::string& list,
                                        const std::function<void()>& start,
                                        const std::function<bool(const YAML::Node& head)>& head,
                                        const std::function<bool(const YAML::Node& entry)>& each,
                                        const std::function<void(const YAML::Node& doc)>& whole,
                                        std::vector<LoadProblem>& problems);
    // The same checks on text already in memory; `path` names it in messages.
    static bool Parse(const std::string& text, const std::string& path, YAML::Node& doc,
                      std::vector<LoadProblem>& problems);
};

}  // namespace engine
