// Bad scene, prefab and data files: each is refused with the file, line and column that hold the problem,
// never a crash, a hang, unbounded work or a silent success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "host/assets/AssetDatabase.h"
#include "host/assets/SceneLoader.h"
#include "rotor/KorvaneAirfoil.h"
#include "host/input/Input.h"
#include "host/math/AnimationCurve.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A scratch assets folder of its own: prefabs and data assets are found under it.
struct ScratchAssets {
    // The path is the same for every instance in a process, so only one may be alive at a time: a
    // second would delete the files of the first.
    std::string dir = ::testing::TempDir() + "vantor-bad-files-" + std::to_string(::getpid());
    ScratchAssets() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("VANTOR_ASSETS", dir.c_str(), 1);
        // Cases reuse names such as r.yaml and foil.yaml with other contents, so an asset cached
        // from an earlier case must not answer for this one.
        AssetDatabase::Instance().Clear();
    }
    ~ScratchAssets() {
        unsetenv("VANTOR_ASSETS");
        AssetDatabase::Instance().Clear();
        Input::Reset();  // bindings read from the scratch folder go with it
        fs::remove_all(dir);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::string path = dir + "/" + name;
        // Lets a name carry a folder, as "sub/x.yaml" does in the table below.
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
};

// Joins the problems one per line, in the order they were reported, so a test can search the text
// for a message or compare it whole.
std::string All(const std::vector<LoadProblem>& problems) {
    std::string s;
    for (const LoadProblem& p : problems) s += p.ToString() + "\n";
    return s;
}

// Picks the loader by what the file is, as a caller with a bare path would. For scenes it also
// checks that a result with problems carries no root objects, so half a scene cannot be run by
// mistake.
std::vector<LoadProblem> Load(const std::string& path) {
    if (SceneLoader::IsPrefabFile(path)) return SceneLoader::LoadPrefab(path).problems;
    SceneLoadResult r = SceneLoader::LoadScene(path);
    EXPECT_TRUE(r.ok() || r.roots.empty()) << "a file with problems must yield nothing to run";
    return r.problems;
}

// A prefab with one rotor, for the physical ranges.
const char* const kRotorPrefab =
    "prefab:\n"
    "  name: Rotor\n"
    "  components:\n"
    "    - type: VantorRotor\n";

// One row of the table: the files to write, the one to load, and the text that must appear among
// the problems. The file loaded and the file blamed can differ, as when a scene names a faulty
// prefab.
struct BadFile {
    const char* what;
    std::map<std::string, std::string> files;  // name under the assets folder -> text
    const char* load;                           // the file given to the loader
    // Lines and columns count from 1; 0:0 stands for a problem with the path as a whole, such as a
    // directory. A message without a location is matched as it is.
    const char* expected;                       // "NAME:LINE:COL: message" (NAME relative to the folder)
};

const BadFile kBadFiles[] = {
    {"settings given as a list", {{"s.yaml", "settings: [1, 2]\nobjects: []\n"}}, "s.yaml",
     "s.yaml:1:11: expected settings: a mapping of gravity and fixedDeltaTime"},
    {"override given as a scalar",
     {{"p.yaml", "prefab:\n  name: P\n  components:\n    - type: Rigidbody\n"},
      {"s.yaml", "objects:\n  - prefab: p.yaml\n    overrides:\n      \".\": {Rigidbody: 5}\n"}},
     "s.yaml", "s.yaml:4:24: expected the fields of Rigidbody to override"},
    {"a prefab path that is a directory",
     {{"sub/x.yaml", "prefab: {name: X}\n"}, {"s.yaml", "objects:\n  - prefab: sub\n"}}, "s.yaml",
     "sub:0:0: is a directory, not a file"},
    {"a self-referential alias", {{"s.yaml", "objects: &a\n  - name: A\n    children: *a\n"}}, "s.yaml",
     "s.yaml:3:15: an alias refers to the node that contains it"},
    {"aliases that expand to a billion objects",
     {{"s.yaml",
       "a: &a [{name: x}, {name: x}, {name: x}, {name: x}, {name: x}, {name: x}, {name: x}, {name: x}]\n"
       "b: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\nc: &c [*b, *b, *b, *b, *b, *b, *b, *b, *b, *b]\n"
       "d: &d [*c, *c, *c, *c, *c, *c, *c, *c, *c, *c]\ne: &e [*d, *d, *d, *d, *d, *d, *d, *d, *d, *d]\n"
       "f: &f [*e, *e, *e, *e, *e, *e, *e, *e, *e, *e]\nobjects: [*f, *f, *f, *f, *f, *f, *f, *f, *f, *f]\n"}},
     "s.yaml", "aliases repeat more than 1000000 nodes"},
    {"nesting beyond any real file", {{"s.yaml", "objects: " + std::string(300, '[') + std::string(300, ']') + "\n"}},
     "s.yaml", "nesting deeper than 200 levels"},
    {"a second objects key",
     {{"s.yaml", "objects:\n  - name: A\nobjects:\n  - name: B\n"}}, "s.yaml", "s.yaml:3:1: duplicate key 'objects'"},
    {"a duplicate field", {{"s.yaml", "objects:\n  - name: A\n    name: B\n"}}, "s.yaml", "s.yaml:3:5: duplicate key 'name'"},
    {"a second document", {{"s.yaml", "objects:\n  - name: A\n---\nobjects:\n  - name: B\n"}}, "s.yaml",
     "a second YAML document; a file holds one"},
    {"an integer field set to infinity", {{"r.yaml", std::string(kRotorPrefab) + "      Nb: .inf\n"}}, "r.yaml",
     "r.yaml:5:11: expected a whole number (finite), found '.inf'"},
    {"an integer beyond int", {{"s.yaml", "objects:\n  - name: A\n    layer: 1e10\n"}}, "s.yaml",
     "s.yaml:3:12: whole number 1e10 is out of range"},
    {"a layer beyond the layer table", {{"s.yaml", "objects:\n  - name: A\n    layer: 40\n"}}, "s.yaml",
     "s.yaml:3:12: layer 40 is outside the layer table (0 to 31)"},
    {"NaN gravity", {{"s.yaml", "settings: {gravity: [0, .nan, 0]}\nobjects: []\n"}}, "s.yaml",
     "s.yaml:1:25: expected a number (finite), found '.nan'"},
    {"a fixed step of zero", {{"s.yaml", "settings: {fixedDeltaTime: 0}\nobjects: []\n"}}, "s.yaml",
     "s.yaml:1:28: fixedDeltaTime must be between 0.0001 and 0.1 s"},
    {"an infinite design speed", {{"r.yaml", std::string(kRotorPrefab) + "      funcionalRPM: .inf\n"}}, "r.yaml",
     "r.yaml:5:21: expected a number (finite), found '.inf'"},
    {"a float past float's range", {{"r.yaml", std::string(kRotorPrefab) + "      bladeChord: 1e300\n"}}, "r.yaml",
     "r.yaml:5:19: expected a number (finite), found '1e300'"},
    {"a blade count of zero", {{"r.yaml", std::string(kRotorPrefab) + "      Nb: 0\n"}}, "r.yaml",
     "r.yaml:5:11: Nb is 0; expected 1 to 16"},
    {"two billion blade elements", {{"r.yaml", std::string(kRotorPrefab) + "      subdivision: 2000000000\n"}},
     "r.yaml", "r.yaml:5:20: subdivision is 2000000000; expected 1 to 1000"},
    {"two billion particles",
     {{"s.yaml", "objects:\n  - name: Smoke\n    components:\n      - {type: ParticleSystem, maxParticles: 2000000000}\n"}},
     "s.yaml", "s.yaml:4:46: maxParticles is 2000000000; expected 0 to 100000"},
    {"a range error in a prefab names the prefab",
     {{"r.yaml", std::string(kRotorPrefab) + "      Nb: 40\n"}, {"s.yaml", "objects:\n  - prefab: r.yaml\n"}}, "s.yaml",
     "r.yaml:5:11: Nb is 40; expected 1 to 16"},
    {"a range error in an override names the scene",
     {{"r.yaml", kRotorPrefab}, {"s.yaml", "objects:\n  - prefab: r.yaml\n    overrides: {\".\": {VantorRotor: {Nb: -1}}}\n"}},
     "s.yaml", "s.yaml:3:41: Nb is -1; expected 1 to 16"},
    {"a NaN key time in a curve",
     {{"s.yaml", "objects:\n  - name: A\n    components:\n      - {type: Probe, curve: [[0, 0], [.nan, 1], [1, 2]]}\n"}},
     "s.yaml", "s.yaml:4:40: expected a key time (finite), found '.nan'"},
    {"a NaN key time in an airfoil's lift curve",
     {{"foil.yaml", "asset: KorvaneAirfoil\nliftCurve: [[-180, 0], [.nan, 1], [180, 0]]\n"},
      {"r.yaml", std::string(kRotorPrefab) + "      rootAirfoil: foil.yaml\n"}},
     "r.yaml", "foil.yaml:2:25: expected a key time (finite), found '.nan'"},
    {"a text field given a list",
     {{"s.yaml", "objects:\n  - name: A\n    components:\n      - {type: Probe, label: [1]}\n"}}, "s.yaml",
     "s.yaml:4:30: expected text"},
    {"a prefab file with a second top-level key", {{"p.yaml", "prefab: {name: P}\nobjects: []\n"}}, "p.yaml",
     "p.yaml:2:1: unknown prefab file key 'objects'"},
    {"a component type that is not a name",
     {{"s.yaml", "objects:\n  - name: A\n    components:\n      - {type: [Probe]}\n"}}, "s.yaml",
     "s.yaml:4:9: expected a component with a 'type'"},
    {"a name component over 255 bytes",
     {{"s.yaml", "objects:\n  - prefab: " + std::string(300, 'a') + ".yaml\n"}}, "s.yaml",
     "File name too long"},
};

}  // namespace

TEST(SceneFileProblems, EachBadFileIsRefusedWithTheFileAndLineThatHoldIt) {
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.what);
        // Made anew inside the loop, so the files and cached assets of one case are gone before
        // the next is written.
        ScratchAssets assets;
        for (const auto& [name, text] : c.files) assets.Write(name, text);
        std::vector<LoadProblem> problems = Load(assets.dir + "/" + c.load);
        std::string all = All(problems);
        ASSERT_FALSE(problems.empty()) << "accepted";
        // "NAME:LINE:COL: ..." names a file of the case; other expectations are the message alone.
        std::string expected = c.expected;
        // A colon before the first space marks a location: "s.yaml:1:11: expected" has them at 6
        // and 12 and gets the folder put in front. "File name too long" has no colon, so find
        // gives npos and the text stays as it is.
        if (expected.find(':') < expected.find(' ')) expected = assets.dir + "/" + expected;
        // Only asks that the message is present; a case may report further problems beside it.
        EXPECT_NE(all.find(expected), std::string::npos) << all;
    }
}

// Data assets are read an entry at a time where the quick reader can; where it stops partway (a tag, an
// anchor, the type line not first) the file is read whole again, and what the first pass found must vanish.
TEST(SceneFileProblems, ADataAssetReadInPartsReportsEachProblemOnceWhereverTheQuickReaderStops) {
    const std::string nanCurve = "liftCurve: [[-180, 0], [.nan, 1], [180, 0]]\n";
    const std::string nanAt = "foil.yaml:2:25: expected a key time (finite), found '.nan'";
    // The cases differ in where the quick reader gives up: not at all, at a tag, at an anchor, or
    // at the first line. In the last one the unknown field bogus is met before the repeated key,
    // yet the duplicate must be the first problem reported, so anything noted about bogus in the
    // first pass has to be dropped.
    const struct {
        const char* what;
        std::string text;
        std::string expected;  // every problem, one per line
    } cases[] = {
        {"read entry by entry", "asset: KorvaneAirfoil\n" + nanCurve + "maxCl: 1.5\n", nanAt},
        {"a tag after the bad entry", "asset: KorvaneAirfoil\n" + nanCurve + "Identifier: !!str x\n", nanAt},
        {"an anchor after the bad entry", "asset: KorvaneAirfoil\n" + nanCurve + "maxCl: &m 1.5\nmaxCd: *m\n",
         nanAt},
        {"the type line last", "# foil\n" + nanCurve + "asset: KorvaneAirfoil\n",
         "foil.yaml:2:25: expected a key time (finite), found '.nan'"},
        {"another type's file", "asset: VantorRotor\n" + nanCurve, "foil.yaml:1:1: expected 'asset: KorvaneAirfoil'"},
        {"a repeated key after an unknown field", "asset: KorvaneAirfoil\nbogus: 1\nmaxCl: 1\nmaxCl: 2\n",
         "foil.yaml:4:1: duplicate key 'maxCl'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchAssets assets;
        assets.Write("foil.yaml", c.text);
        // The asset is loaded through a rotor that refers to it, so its problems have to travel up
        // into the prefab's own list.
        assets.Write("r.yaml", std::string(kRotorPrefab) + "      rootAirfoil: foil.yaml\n");
        std::string all = All(Load(assets.dir + "/r.yaml"));
        std::string expected;
        std::istringstream lines(c.expected);
        // Gives every expected line the folder and the line end that All produces, so the two
        // texts can be compared directly.
        for (std::string line; std::getline(lines, line);) expected += assets.dir + "/" + line + "\n";
        // The rotor's own line names the asset that failed; the asset's problems come first, each once.
        EXPECT_EQ(all.substr(0, expected.size()), expected) << all;
        // The search starts at index 1 to pass over the copy at the front, so any hit is a second
        // report.
        EXPECT_EQ(all.find(expected, 1), std::string::npos) << "reported twice:\n" << all;
    }
    // A good asset read either way has the same fields.
    ScratchAssets assets;
    // The first file can be read entry by entry. The second has an anchor and does not start with
    // the type line, so it takes the whole-file path, and both must give equal fields.
    assets.Write("a.yaml", "asset: KorvaneAirfoil\nmaxCl: 1.25\nmaxCd: 2\n");
    assets.Write("b.yaml", "maxCd: &d 2\nasset: KorvaneAirfoil\nmaxCl: 1.25\n");
    std::string error;
    auto a = AssetDatabase::Instance().Load<KorvaneAirfoil>("a.yaml", error);
    auto b = AssetDatabase::Instance().Load<KorvaneAirfoil>("b.yaml", error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_EQ(a->maxCl, 1.25f);
    EXPECT_EQ(a->maxCl, b->maxCl);
    EXPECT_EQ(a->maxCd, b->maxCd);
}

// Lists and tables of numbers are read from their text only when nothing in them is wrong: a bad one is
// reported where the bad number is, as from its nodes.
TEST(SceneFileProblems, ABadNumberInADataAssetsTableIsReportedWhereItIs) {
    const struct {
        const char* entry;
        const char* expected;
    } cases[] = {
        {"x: [0.5, abc, 1]", "foil.yaml:2:10: expected a number, found 'abc'"},
        {"x: [0.5,\n   1e39]", "foil.yaml:3:4: expected a number (finite), found '1e39'"},
        {"liftCurve: [[0, 1], [0, 2]]", "foil.yaml:2:21: two keys share the time 0"},
        {"liftCurve: [[0, 1], [2]]", "foil.yaml:2:21: expected a key [time, value] or [time, value, inTangent, outTangent]"},
        {"liftCurve: [0, 1]", "foil.yaml:2:13: expected a key [time, value] or [time, value, inTangent, outTangent]"},
        {"maxCl: [1, 2]", "foil.yaml:2:8: expected a number"},
        {"lfit: [1, 2]", "foil.yaml:2:1: unknown field 'lfit' on KorvaneAirfoil (did you mean 'lift'?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        ScratchAssets assets;
        // The good field after the entry shows that reading on past the problem adds nothing to
        // the error.
        assets.Write("foil.yaml", std::string("asset: KorvaneAirfoil\n") + c.entry + "\nmaxCd: 2\n");
        std::string error;
        EXPECT_FALSE(AssetDatabase::Instance().Load<KorvaneAirfoil>("foil.yaml", error));
        // Compared whole, not searched, so the error must hold this one problem and no other.
        EXPECT_EQ(error, assets.dir + "/" + c.expected);
    }
}

TEST(SceneFileProblems, ADirectoryGivenAsTheSceneIsAProblemNotAnAbort) {
    ScratchAssets assets;
    // The folder carries the extension of a scene file, so the name alone cannot tell the loader
    // that it is not one.
    fs::create_directories(assets.dir + "/scene.yaml");
    SceneLoadResult r = SceneLoader::LoadScene(assets.dir + "/scene.yaml");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].ToString(), assets.dir + "/scene.yaml:0:0: is a directory, not a file");
    // The check that chooses between the two loaders has to answer for a directory as well,
    // without throwing.
    EXPECT_FALSE(SceneLoader::IsPrefabFile(assets.dir + "/scene.yaml"));
}

TEST(SceneFileProblems, PrefabsThatDoubleAtEachLevelStopAtTheNestingLimit) {
    ScratchAssets assets;
    // p0 holds two p1, p1 two p2 ...: twenty files would make a million instances.
    for (int i = 0; i < 20; ++i) {
        // In the last round this names p20.yaml, which is not written; the leaf text does not use
        // it.
        std::string next = "p" + std::to_string(i + 1) + ".yaml";
        assets.Write("p" + std::to_string(i) + ".yaml",
                     i == 19 ? "prefab: {name: Leaf}\n"
                             : "prefab:\n  name: N\n  children:\n    - prefab: " + next + "\n    - prefab: " + next + "\n");
    }
    PrefabLoadResult r = SceneLoader::LoadPrefab(assets.dir + "/p0.yaml");
    EXPECT_FALSE(r.ok());
    // Reported once per place, though each of the 2^12 deepest instances meets it.
    EXPECT_EQ(All(r.problems), assets.dir + "/p11.yaml:4:15: prefabs nested more than 12 deep\n" + assets.dir +
                                   "/p11.yaml:5:15: prefabs nested more than 12 deep\n");
}

TEST(SceneFileProblems, AFileUsingAliasesWithinLimitsStillLoads) {
    ScratchAssets assets;
    // The limits on aliases must not forbid ordinary use: box is written once and listed twice.
    std::string path = assets.Write("s.yaml",
                                    "settings: {gravity: &g [0, -9.81, 0]}\n"
                                    "objects:\n  - &box {name: A, position: [0, 1, 0]}\n  - *box\n");
    SceneLoadResult r = SceneLoader::LoadScene(path);
    ASSERT_TRUE(r.ok()) << All(r.problems);
    // The anchored object and its alias each become a root of their own.
    EXPECT_EQ(r.roots.size(), 2u);
}

TEST(AnimationCurveKeys, ANonFiniteKeyTimeIsRefusedAndLookupsStayInBounds) {
    AnimationCurve c;
    EXPECT_TRUE(c.AddKey(0, 1));
    // NaN compares false with every number, so a key at that time would have no place in the order
    // of the keys that a lookup relies on. A refused key leaves the curve as it was, which the
    // length of 2 below confirms.
    EXPECT_FALSE(c.AddKey(NAN, 5));
    EXPECT_FALSE(c.AddKey(INFINITY, 5));
    EXPECT_TRUE(c.AddKey(1, 3));
    EXPECT_EQ(c.length(), 2);
    // Time 2 lies past the last key at 1, so the curve holds that key's value, 3.
    EXPECT_FLOAT_EQ(c.Evaluate(2), 3);
    // The constructor has no result to report a refusal with, so it leaves the bad key out: three
    // keys go in and two remain.
    AnimationCurve fromKeys({{0, 0}, {NAN, 9}, {1, 1}});
    EXPECT_EQ(fromKeys.length(), 2);
    // Past the end the value is 1, from the last good key, and not the 9 of the dropped one.
    EXPECT_FLOAT_EQ(fromKeys.Evaluate(5), 1);
}
