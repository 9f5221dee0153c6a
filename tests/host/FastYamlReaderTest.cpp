// The quick reader of plain YAML gives exactly the nodes of the general parser, or declines.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/assets/FastYamlReader.h"
#include "host/assets/YamlFile.h"
#include "host/reflect/NumberTable.h"
#include "tests/support/YamlTreeDifference.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads `text` both ways; true when the quick reader took it (and then its tree must be the parser's).
bool ReadBothWays(const std::string& text, const std::string& name) {
    YAML::Node fast;
    if (!FastYamlReader::Read(text, fast)) return false;
    YAML::Node full;
    try {
        full = YAML::Load(text);
    } catch (const YAML::Exception& e) {
        ADD_FAILURE() << name << ": taken quickly, but the parser refuses it: " << e.what();
        return true;
    }
    EXPECT_EQ(vantortest::YamlTreeDifference(fast, full), "") << name;
    return true;
}

TEST(FastYamlReader, ShippedFilesAreTakenWithTheParsersNodes) {
    int taken = 0, files = 0;
    for (const char* dir : {"assets", "tests/scenes"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(VANTOR_SOURCE_DIR) / dir))
            if (e.path().extension() == ".yaml") {
                ++files;
                taken += ReadBothWays(ReadAll(e.path()), e.path().string());
            }
    EXPECT_GT(files, 0);
    // The large tables are what it is for.
    for (const char* big : {"assets/airfoils/naca0012.yaml", "assets/airfoils/naca23012.yaml",
                            "assets/aircraft/utility.yaml", "assets/scenes/demo.yaml"})
        EXPECT_TRUE(ReadBothWays(ReadAll(fs::path(VANTOR_SOURCE_DIR) / big), big)) << big << " was declined";
}

// Entry by entry, each entry is the whole tree's: key and value nodes alike (the marks included).
std::string EntriesDifference(const std::string& text, bool& taken) {
    YAML::Node whole = YAML::Load(text);
    std::vector<YAML::Node> entries;
    taken = FastYamlReader::ReadEntries(text, [&](const YAML::Node& entry) {
        entries.push_back(entry);
        return true;
    });
    if (!taken) return {};
    if (!whole.IsMap() || entries.size() != whole.size()) return "entries " + std::to_string(entries.size());
    size_t i = 0;
    for (auto it = whole.begin(); it != whole.end(); ++it, ++i) {
        if (!entries[i].IsMap() || entries[i].size() != 1) return "entry " + std::to_string(i) + " is not one key";
        auto e = entries[i].begin();
        std::string d = vantortest::YamlTreeDifference(e->first, it->first, "/" + std::to_string(i) + "/key");
        if (d.empty()) d = vantortest::YamlTreeDifference(e->second, it->second, "/" + std::to_string(i) + "/");
        if (!d.empty()) return d;
    }
    return {};
}

TEST(FastYamlReader, EntryByEntryHandsOutTheWholeTreesEntries) {
    for (const char* dir : {"assets", "tests/scenes"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(VANTOR_SOURCE_DIR) / dir))
            if (e.path().extension() == ".yaml") {
                bool taken = false;
                EXPECT_EQ(EntriesDifference(ReadAll(e.path()), taken), "") << e.path();
            }
    bool taken = false;
    EXPECT_EQ(EntriesDifference(ReadAll(fs::path(VANTOR_SOURCE_DIR) / "assets/airfoils/naca0012.yaml"), taken), "");
    EXPECT_TRUE(taken);

    // Declined: the caller reads such texts whole, also after entries were handed out.
    const struct {
        const char* text;
        size_t entriesFirst;
    } declined[] = {
        {"- a\n- b\n", 0},                     // not a mapping
        {"a: 1\nb: &x 2\nc: *x\n", 1},         // an anchor a later entry could repeat
        {"a: 1\nb: !!str 2\n", 1},              // leaves the subset
        {"a: 1\nb: [1, 2]\nb: 3\n", 2},        // a repeated key
        {"a: 1\n  b: 2\n", 0},                  // a continued value
        {"a: 1\nb: 2\n- c\n", 1},              // a sequence after the mapping
    };
    for (const auto& c : declined) {
        size_t handed = 0;
        EXPECT_FALSE(FastYamlReader::ReadEntries(c.text, [&](const YAML::Node&) { return ++handed, true; })) << c.text;
        EXPECT_EQ(handed, c.entriesFirst) << c.text;
    }
    size_t handed = 0;
    EXPECT_FALSE(FastYamlReader::ReadEntries("a: 1\nb: 2\n", [&](const YAML::Node&) { return ++handed < 1; }));
    EXPECT_EQ(handed, 1u) << "a refusing reader is asked no further";
}

// The scalars of a flow list, or of a list of flow lists, in order; the rows' ends in `rowEnds`.
void Flatten(const YAML::Node& list, std::vector<std::string>& numbers, std::vector<size_t>& rowEnds) {
    for (const YAML::Node& item : list) {
        if (item.IsSequence()) {
            for (const YAML::Node& n : item) numbers.push_back(n.Scalar());
            rowEnds.push_back(numbers.size());
        } else {
            numbers.push_back(item.Scalar());
        }
    }
}

// Entries of numbers go to the taker as text: each text is the whole tree's scalar, rows where its lists are.
// Taken or left, the other entries (and the marks after a left one) are the whole tree's.
TEST(FastYamlReader, NumberEntriesAreOfferedAsTheTextsOfTheTreesScalars) {
    for (const char* dir : {"assets", "tests/scenes"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(VANTOR_SOURCE_DIR) / dir)) {
            if (e.path().extension() != ".yaml") continue;
            const std::string text = ReadAll(e.path());
            YAML::Node whole;
            try {
                whole = YAML::Load(text);
            } catch (const YAML::Exception&) {
                continue;
            }
            for (bool take : {true, false}) {
                SCOPED_TRACE(e.path().string() + (take ? " taken" : " left"));
                std::vector<std::string> keys;  // in file order, offered ones marked with '='
                size_t offered = 0;
                std::vector<YAML::Node> handed;
                bool read = FastYamlReader::ReadEntries(
                    text, [&](const YAML::Node& entry) { return handed.push_back(entry), keys.push_back(entry.begin()->first.Scalar()), true; },
                    [&](std::string_view key, const NumberTable& table) {
                        ++offered;
                        std::vector<std::string> numbers, expected;
                        std::vector<size_t> rowEnds, expectedEnds;
                        for (std::string_view n : table.numbers) numbers.emplace_back(n);
                        Flatten(whole[std::string(key)], expected, expectedEnds);
                        EXPECT_EQ(numbers, expected) << key;
                        EXPECT_EQ(table.rowEnds, expectedEnds) << key;
                        if (take) keys.push_back("=" + std::string(key));
                        return take;
                    });
                if (!read) break;
                ASSERT_EQ(keys.size(), whole.size());
                size_t i = 0, h = 0;
                for (auto it = whole.begin(); it != whole.end(); ++it, ++i) {
                    if (keys[i][0] == '=') {
                        EXPECT_EQ(keys[i].substr(1), it->first.Scalar());
                        EXPECT_TRUE(it->second.IsSequence());
                        continue;
                    }
                    const YAML::Node& entry = handed[h++];
                    EXPECT_EQ(vantortest::YamlTreeDifference(entry.begin()->first, it->first, "key"), "");
                    EXPECT_EQ(vantortest::YamlTreeDifference(entry.begin()->second, it->second, "/"), "");
                }
                // Every list and curve of an airfoil is one.
                if (e.path().filename() == "naca0012.yaml") EXPECT_EQ(offered, 17u);
            }
        }

    // Lists of other shapes reach `each` as nodes, never the taker.
    const char* notOffered[] = {
        "a: []\n",  "a: [1, [2]]\n", "a: [[1], 2]\n", "a: [1, {b: 2}]\n", "a: [1, \"2\"]\n", "a: [1,]\n",
        "a: [1, 2]\n  b: 3\n", "a: &x [1]\n", "\"a\": [1]\n", "a:\n  - 1\n",
    };
    for (const char* text : notOffered) {
        size_t offered = 0;
        FastYamlReader::ReadEntries(
            text, [](const YAML::Node&) { return true; },
            [&](std::string_view, const NumberTable&) { return ++offered, true; });
        EXPECT_EQ(offered, 0u) << text;
    }
}

// Head and list entries together are the whole tree: the head is the outer mapping with the list empty,
// each entry the list's own entry (marks included).
std::string TrailingListDifference(const std::string& text, bool& taken) {
    YAML::Node whole = YAML::Load(text);
    std::vector<YAML::Node> heads, entries;
    taken = FastYamlReader::ReadTrailingList(
        text, "prefab", "children", [&](const YAML::Node& h) { return heads.push_back(h), true; },
        [&](const YAML::Node& e) { return entries.push_back(e), true; });
    if (!taken) return {};
    if (heads.size() != 1) return "heads " + std::to_string(heads.size());
    const YAML::Node outer = whole["prefab"];
    const YAML::Node list = outer.IsMap() ? outer["children"] : YAML::Node();
    if (!list || !list.IsSequence() || list.size() == 0 || entries.empty()) {
        if (!entries.empty()) return "entries without a list";
        return vantortest::YamlTreeDifference(heads[0], outer, "/prefab/");
    }
    if (entries.size() != list.size()) return "entries " + std::to_string(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::string d = vantortest::YamlTreeDifference(entries[i], list[i], "/children/" + std::to_string(i) + "/");
            !d.empty())
            return d;
    if (heads[0].size() != outer.size()) return "head keys " + std::to_string(heads[0].size());
    auto h = heads[0].begin();
    for (auto o = outer.begin(); o != outer.end(); ++h, ++o) {
        std::string d = vantortest::YamlTreeDifference(h->first, o->first, "/prefab/key");
        if (d.empty() && o->first.Scalar() == "children")
            d = h->second.IsSequence() && h->second.size() == 0 ? "" : "the head's list is not empty";
        else if (d.empty()) d = vantortest::YamlTreeDifference(h->second, o->second, "/prefab/" + o->first.Scalar() + "/");
        if (!d.empty()) return d;
    }
    return {};
}

TEST(FastYamlReader, TrailingListHandsOutTheHeadAndThenEachEntryOfTheWholeTree) {
    bool taken = false;
    for (const char* file : {"assets/aircraft/utility.yaml", "assets/aircraft/utility-wheels.yaml"}) {
        EXPECT_EQ(TrailingListDifference(ReadAll(fs::path(VANTOR_SOURCE_DIR) / file), taken), "") << file;
        EXPECT_TRUE(taken) << file;
    }
    const char* const takenTexts[] = {
        "prefab:\n  name: A\n  children:\n    - name: B\n    - {name: C}\n",
        "prefab:\n  name: A\n  children:\n  - name: B\n  - name: C\n    children:\n      - name: D\n",  // not indented
        "prefab:\n  name: A\n  components:\n    - type: X\n",                                     // no list: whole
        "prefab: {name: A, children: [{name: B}]}\n",                                                // a flow mapping: whole
        "prefab:\n  name: A\n  children:\n    - name: B\n      c: &p [1, 2]\n      d: *p\n",     // an alias in its entry
    };
    for (const char* text : takenTexts) {
        EXPECT_EQ(TrailingListDifference(text, taken), "") << text;
        EXPECT_TRUE(taken) << text;
    }
    // Declined: the caller reads such texts whole, whatever was handed out before.
    const char* const declined[] = {
        "prefab:\n  children:\n    - name: B\n  name: A\n",                             // a key after the list
        "prefab:\n  name: A\nother: 1\n",                                                // another top-level key
        "other: 1\nprefab:\n  name: A\n",                                                // another key first
        "prefab:\n  name: &n A\n  children:\n    - name: *n\n",                         // an alias to the head
        "prefab:\n  children:\n    - name: B\n      c: &p 1\n    - name: C\n      c: *p\n",  // to an earlier entry
        "prefab:\n  children:\n    - name: B\n    - name: !!str C\n",                   // leaves the subset
    };
    for (const char* text : declined) {
        EXPECT_EQ(TrailingListDifference(text, taken), "") << text;
        EXPECT_FALSE(taken) << text;
    }
    size_t handed = 0;
    EXPECT_FALSE(FastYamlReader::ReadTrailingList(
        "prefab:\n  children:\n    - a: 1\n    - b: 2\n", "prefab", "children", [](const YAML::Node&) { return true; },
        [&](const YAML::Node&) { return ++handed < 1; }));
    EXPECT_EQ(handed, 1u) << "a refusing reader is asked no further";
    EXPECT_FALSE(FastYamlReader::ReadTrailingList("prefab:\n  name: A\n", "prefab", "children",
                                                  [](const YAML::Node&) { return false; },
                                                  [](const YAML::Node&) { return true; }));
}

TEST(FastYamlReader, TakenTextsMatchTheParser) {
    const char* const texts[] = {
        "a: 1\nb: [1, 2.5, -3e-2]\n",
        "# lead comment\n\na: 1   # trailing\n\n# between\nb:   x y  \n",
        "list:\n- 1\n- two\nafter: 3\n",
        "list:\n  - name: A\n    tag: T\n  - {type: B, size: [1, 2, 3]}\n  - [a, b]\n  -\n    k: v\n",
        "- - 1\n  - 2\n- 3\n",
        "k: [[0, 1], [2, 3],\n    [4, 5]]\n",
        "k: {a: 1, b: [x, y], c: {d: e}}\n",
        "k: \"quoted text\"\nq: 'single'\nn: null\nN: Null\nm: NULL\nqn: \"null\"\n",
        "key with spaces: value with spaces\nx.y/z(1): -1\n",
        "k: []\nm: {}\n",
        "  indented: 1\n  second: 2\n",
        "k :  v\n",
        "a:\n  b:\n    c: [1,2]\n  d: 4\ne: 5\n",
        "a: &x 1\nb: *x\n",
        "parts: &p\n  - {name: A}\n  - B\nuse: *p\nboth: [*p, *p]\n",
        "s:\n  - &m\n    k: v\n  - *m\n  - &n [1, &o 2]\n  - {a: *n, b: *o}\n",
        "\"quoted key\": 1\n'single key': {\"in flow\": 2}\n",
        "text: \"0\\n9\\t8 \\\\ \\\" \\/\"\nnext: 1\n",
        "k: [1,\n    2\n  ]\nm: [x\n  , y]\n",
        "a:\n  b: [1,\n  2\n  ]\n  c: {d: 3,\n e: 4}\n",
        "asset: KorvaneAirfoil            # a comment\nIdentifier: \"NACA 0012\"\nliftCurve: [[-180, 0.1], [0, 0],\n"
        "            [180, -0.1]]\nchildren: &dialParts\n  - {name: Face, scale: [1, 1, 0.1]}\n  - name: Needle\n"
        "    components:\n      - type: MeshRenderer\nmore: *dialParts\n",
    };
    for (const char* t : texts) EXPECT_TRUE(ReadBothWays(t, t)) << "declined:\n" << t;
}

TEST(FastYamlReader, DeclinesWhatItDoesNotFullyUnderstand) {
    const char* const texts[] = {
        "",                                        // empty: the general reader's null document
        "# only a comment\n",
        "a: 1\na: 2\n",                            // duplicate key, reported by the general reader
        "{a: 1, a: 2}\n",
        "a: *x\n",                                // an alias to no anchor
        "a: &x [1, *x]\n",                        // an alias inside its own anchor
        "a: &x 1\nb: &x 2\n",                    // an anchor redefined
        "- &x k: v\n",                            // an anchor on an implicit key
        "- &x 1\n- &y *x\n",                       // an anchored alias
        "- &x &y 1\n",
        "a: !tag 1\n",
        "a: |\n  text\n",                          // block scalars
        "a: >\n  text\n",
        "a: multi\n  line\n",                      // a plain scalar continued on the next line
        "- multi\n  line\n",
        "a: \"esc\\x41\"\n",                       // escapes beyond the common ones
        "a: 'it''s'\n",
        "a: \"two\nlines\"\n",
        "a:\tb\n",                                 // tabs and carriage returns
        "a: b\r\n",
        "---\na: 1\n",                             // document markers and directives
        "a: 1\n---\nb: 2\n",
        "%YAML 1.2\n---\na: 1\n",
        "a: 1\n...\n",
        "a:\nb: 2\n",                              // null values and entries
        "- \n- 1\n",
        "{a: , b: 1}\n",
        "null: 1\n",                               // a null key
        "? a\n: 1\n",                              // an explicit key
        "a: [1, 2,]\n",                            // a trailing comma
        "a: [1,\n2]\n",                            // a flow line continued in the first column
        "a: [1,\n\n  2]\n",                        // a blank line inside a flow collection
        "a: [x\n  y]\n",                           // a flow scalar continued on the next line
        "a: [1, # c\n  2]\n",                      // a comment inside a flow collection
        "a: [1, 2\n",                              // unclosed
        "a: b: c\n",
        "a: [b: c]\n",
        "a: 10:30\n",
        "a: b#c\n",
        "a: [1]#c\n",
        "a: caf\xc3\xa9\n",                        // non-ASCII in a scalar
        "a: 1\n  b: 2\n",                          // bad indentation
        "a: 1\n- b\n",
        "- a\nb: 1\n",
        "plain scalar document\n",
        "[1, 2]\n",
        "a: ~\n",
    };
    for (const char* t : texts) {
        YAML::Node doc;
        EXPECT_FALSE(FastYamlReader::Read(t, doc)) << "taken:\n" << t;
    }
}

TEST(FastYamlReader, LargeAndHostileShapesStayQuickOrAreLeftToTheGeneralReader) {
    std::string deep = "a: ", close;
    for (int i = 1; i < FastYamlReader::kMaxDepth; ++i) deep += "[", close += "]";  // the mapping is one level
    EXPECT_TRUE(ReadBothWays(deep + "1" + close + "\n", "at the limit"));
    YAML::Node doc;
    EXPECT_FALSE(FastYamlReader::Read(deep + "[1]" + close + "\n", doc));

    // Ten times ten times ... : a few hundred bytes that stand for a million nodes.
    std::string laughs = "l0: &l0 [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n";
    for (int level = 1; level <= 6; ++level) {
        std::string prev = "*l" + std::to_string(level - 1);
        laughs += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [" + prev;
        for (int i = 1; i < 10; ++i) laughs += ", " + prev;
        laughs += "]\n";
    }
    EXPECT_FALSE(FastYamlReader::Read(laughs, doc));

    // A repeated key far into a wide mapping (whose keys are hashed once it grows).
    std::string wide;
    for (int i = 0; i < 5000; ++i) wide += "k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    EXPECT_TRUE(ReadBothWays(wide, "a wide mapping"));
    EXPECT_FALSE(FastYamlReader::Read(wide + "k4321: 1\n", doc));
    EXPECT_FALSE(FastYamlReader::Read(wide + "k3: 1\n", doc));
    std::vector<LoadProblem> problems;
    EXPECT_FALSE(YamlFile::Parse(laughs, "laughs.yaml", doc, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("aliases repeat more than"), std::string::npos) << problems[0].message;
}

// What the quick reader takes still reaches the same problems: a duplicate key far into a large file
// keeps its message and position.
TEST(FastYamlReader, ProblemsAreReportedAsBefore) {
    std::string text = ReadAll(fs::path(VANTOR_SOURCE_DIR) / "assets/airfoils/naca0012.yaml") + "maxCl: 2\n";
    YAML::Node doc;
    std::vector<LoadProblem> problems;
    ASSERT_FALSE(YamlFile::Parse(text, "naca.yaml", doc, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "duplicate key 'maxCl'");
    EXPECT_EQ(problems[0].line, static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    EXPECT_EQ(problems[0].column, 1);
}

}  // namespace
