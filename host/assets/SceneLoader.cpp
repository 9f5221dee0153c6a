/*
 * Turns scene and prefab YAML into trees of game objects, all or nothing: a load with a reported
 * problem returns its problems and no objects. A reader walks the nodes of one file, and a prefab
 * reference starts another reader whose objects and problems flow back into the first. The readers
 * of one load share a budget that caps the object count and caches parsed prefab files. References
 * between objects are queued and resolved after reading. A scene goes through Read, then Build
 * until it returns true, then Finish; Instantiate makes the live scene from that result.
 */
#include "host/assets/SceneLoader.h"

#include <yaml-cpp/yaml.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "host/assets/AssetDatabase.h"
#include "host/assets/YamlFile.h"
#include "host/assets/YamlMapValues.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Time.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// An object's keys, by index, for reading its values in one pass.
enum ObjectKey : size_t {
    kNameKey, kTagKey, kLayerKey, kActiveKey, kPositionKey, kRotationKey, kScaleKey, kComponentsKey, kChildrenKey,
    kPrefabKey, kOverridesKey, kObjectKeyCount
};
// Must keep the order of ObjectKey, since ObjectKeyIndex returns a position in this table and
// ReadObject uses it as the enumerator: "layer" is at 2, which is kLayerKey. A key added to only
// one of the two shifts the meaning of those after it.
constexpr std::string_view kObjectKeyNames[kObjectKeyCount] = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children", "prefab", "overrides"};
// Gives kObjectKeyCount, one past the last valid index, for a name that is not in the table;
// callers must test for it before indexing.
size_t ObjectKeyIndex(std::string_view key) {
    for (size_t k = 0; k < kObjectKeyCount; ++k)
        if (kObjectKeyNames[k] == key) return k;
    return kObjectKeyCount;
}

// Highest layer number of the physics layer table.
constexpr int kLastLayer = 31;
// Scene settings beyond these make the fixed step meaningless (or stall it).
constexpr float kMaxGravity = 1000;
constexpr float kMinFixedDeltaTime = 0.0001f, kMaxFixedDeltaTime = 0.1f;

// What one load may create in all, over the scene and every prefab it instantiates, and the prefab files
// it has parsed: an instance used many times is read once.
struct LoadBudget {
    size_t objects = 0;
    // Stays set once the limit is passed, so the remaining entries are skipped without one message
    // each.
    bool exceeded = false;
    struct ParsedFile {
        YAML::Node doc;
        bool read = false;  // doc holds the file's tree (the first instance may be built without it)
        bool ok = false;
    };
    // A std::map because LoadPrefabFile keeps a reference to its entry while nested prefabs add
    // theirs; a container that moves its elements on insertion would break that reference.
    std::map<std::string, ParsedFile> parsed;
};

// The same problem found through many instances of one prefab is reported once.
void RemoveRepeats(std::vector<LoadProblem>& problems) {
    // Two problems are the same when their whole text is equal. The first one keeps its place, so
    // the order in which problems were found survives.
    std::set<std::string> seen;
    std::vector<LoadProblem> kept;
    for (LoadProblem& p : problems)
        if (seen.insert(p.ToString()).second) kept.push_back(std::move(p));
    problems = std::move(kept);
}

// Reads the objects of one file. It keeps references to the caller's problem list and budget, so
// both must outlive it, and it gathers pending references until ResolveReferences is called, which
// is the caller's duty after the last object.
class FileReader {
public:
    FileReader(std::string file, std::vector<LoadProblem>& problems, std::vector<std::string> prefabStack,
               LoadBudget& budget)
        : file_(std::move(file)), problems_(problems), stack_(std::move(prefabStack)), budget_(budget) {}

    // The context points into this reader's own lists, so it must not be kept longer than the
    // reader. `root` is the object from which reference paths in the loaded fields are searched.
    LoadContext Context(GameObject* root) {
        LoadContext ctx;
        ctx.file = file_;
        ctx.root = root;
        ctx.problems = &problems_;
        ctx.references = &refs_;
        return ctx;
    }

    void Error(const YAML::Node& n, const std::string& msg) {
        LoadContext ctx = Context(nullptr);
        ctx.Error(n, msg);
    }

    // Reads one object entry (plain or prefab instance); `root` is what paths in this file start from.
    std::unique_ptr<GameObject> ReadObject(const YAML::Node& node, GameObject* root) {
        if (!node.IsMap()) {
            Error(node, "expected an object (a mapping with name, components, children)");
            return nullptr;
        }
        if (budget_.exceeded) return nullptr;
        // Counted before anything is built, so the cap also bounds work on entries that fail
        // later. A prefab instance counts itself and then the prefab's objects: an instance of a
        // prefab with a root and two children adds 1 + 3 = 4.
        if (++budget_.objects > SceneLoader::kMaxObjects) {
            budget_.exceeded = true;
            Error(node, "more than " + std::to_string(SceneLoader::kMaxObjects) + " objects in one load");
            return nullptr;
        }
        // One pass over the entry's keys: most objects leave most keys out.
        std::optional<YAML::Node> value[kObjectKeyCount];
        // Kept aside rather than reported at once, because a prefab instance that cannot be built
        // returns before these are looked at.
        std::vector<YAML::Node> unknownKeys;
        for (const auto& entry : node) {
            const size_t k = entry.first.IsScalar() ? ObjectKeyIndex(entry.first.Scalar()) : kObjectKeyCount;
            if (k < kObjectKeyCount) value[k] = entry.second;
            else unknownKeys.push_back(entry.first);
        }
        const std::optional<YAML::Node>& prefab = value[kPrefabKey];
        std::unique_ptr<GameObject> go;
        // The prefab is built first and the other keys are then applied on top of it, so an
        // instance that gives only a position keeps the prefab's name, rotation, components and
        // children.
        if (prefab) {
            go = ReadPrefabInstance(*prefab);
            if (!go) return nullptr;
        } else {
            go = std::make_unique<GameObject>("GameObject");
        }
        // The file's own root is the first object read when none is given (prefab files).
        GameObject* pathRoot = root ? root : go.get();
        for (const YAML::Node& keyNode : unknownKeys) {
            std::string key = keyNode.Scalar();
            // In alphabetical order: the first of equally close names is the one suggested.
            std::vector<std::string> names(std::begin(kObjectKeyNames), std::end(kObjectKeyNames));
            std::sort(names.begin(), names.end());
            std::string closest = ClosestName(key, names);
            Error(keyNode, "unknown object key '" + key + "'" + (closest.empty() ? "" : " (did you mean '" + closest + "'?)"));
        }
        LoadContext ctx = Context(pathRoot);
        if (const auto& n = value[kNameKey]) StringFieldType().Load(&go->name, *n, ctx);
        if (const auto& n = value[kTagKey]) StringFieldType().Load(&go->tag, *n, ctx);
        if (const auto& n = value[kLayerKey]) {
            // Read into a copy so that a number outside the table, such as 32, is reported without
            // ever reaching the object.
            int layer = go->layer;
            IntFieldType().Load(&layer, *n, ctx);
            if (layer < 0 || layer > kLastLayer)
                Error(*n, "layer " + std::to_string(layer) + " is outside the layer table (0 to " +
                              std::to_string(kLastLayer) + ")");
            else go->layer = layer;
        }
        if (const auto& n = value[kActiveKey]) {
            bool active = go->activeSelf();
            BoolFieldType().Load(&active, *n, ctx);
            go->SetActive(active);
        }
        Transform& t = go->transform();
        if (const auto& n = value[kPositionKey]) {
            // The copy starts from the current value, here and for rotation and scale, so whatever
            // the loader does not write stays as the prefab or the new object had it.
            Vector3 p = t.localPosition();
            Vector3FieldType().Load(&p, *n, ctx);
            t.SetLocalPosition(p);
        }
        if (const auto& n = value[kRotationKey]) {
            Quaternion q = t.localRotation();
            QuaternionFieldType().Load(&q, *n, ctx);
            t.SetLocalRotation(q);
        }
        if (const auto& n = value[kScaleKey]) {
            Vector3 sc = t.localScale();
            Vector3FieldType().Load(&sc, *n, ctx);
            t.SetLocalScale(sc);
        }
        if (const auto& comps = value[kComponentsKey]) {
            if (!comps->IsSequence()) {
                Error(*comps, "expected a list of components");
            } else {
                for (const YAML::Node& c : *comps) ReadComponent(c, *go, pathRoot);
            }
        }
        if (const auto& children = value[kChildrenKey]) {
            if (!children->IsSequence()) {
                Error(*children, "expected a list of child objects");
            } else {
                // For a prefab instance these children join the ones the prefab brought. A child
                // that cannot be read is left out and its siblings are still read, so one load can
                // report problems in several of them.
                for (const YAML::Node& c : *children)
                    if (auto child = ReadObject(c, pathRoot)) go->AddChild(std::move(child));
            }
        }
        // Applied last, so that override paths can also reach the components and children this
        // same entry has just added.
        if (const auto& ov = value[kOverridesKey]) {
            if (!prefab) Error(*ov, "overrides belong to a prefab instance");
            else ApplyOverrides(*ov, *go, root ? root : go.get());
        }
        return go;
    }

    void ReadComponent(const YAML::Node& node, GameObject& go, GameObject* pathRoot) {
        const YamlMapValues values(node);
        const YAML::Node* typeValue = values.Find("type");
        if (!typeValue || !typeValue->IsScalar()) {
            Error(node, "expected a component with a 'type'");
            return;
        }
        const YAML::Node& typeNode = *typeValue;
        const TypeInfo* type = TypeRegistry::Instance().Find(typeNode.Scalar());
        // A registered type that is not a component is refused like an unknown one, and the
        // suggestion is drawn from component types only.
        if (!type || type->kind != TypeKind::Component) {
            std::string closest = TypeRegistry::Instance().Closest(typeNode.Scalar(), TypeKind::Component);
            Error(typeNode, "unknown component type '" + typeNode.Scalar() + "'" +
                                (closest.empty() ? "" : " (did you mean '" + closest + "'?)"));
            return;
        }
        if (type->name == "Transform") {
            Error(typeNode, "every object has its transform already; use position, rotation and scale");
            return;
        }
        Component* c = go.AddComponent(*type);
        if (!c) {
            Error(typeNode, "component type '" + type->name + "' cannot be created");
            return;
        }
        LoadContext ctx = Context(pathRoot);
        if (const YAML::Node* en = values.Find("enabled")) BoolFieldType().Load(&c->enabled, *en, ctx);
        // The two listed keys are handled above and are not fields of the component type.
        LoadFields(type->self(c), *type, node, ctx, {"type", "enabled"});
    }

    // Builds a fresh copy of the prefab for this one reference. Problems found inside it join this
    // file's list, and a null result makes ReadObject drop the whole instance, its other keys
    // unread.
    std::unique_ptr<GameObject> ReadPrefabInstance(const YAML::Node& ref) {
        if (!ref.IsScalar()) {
            Error(ref, "expected the path of a prefab file under assets/");
            return nullptr;
        }
        std::string error;
        std::string full = AssetDatabase::Instance().Resolve(ref.Scalar(), error);
        if (full.empty()) {
            Error(ref, error);
            return nullptr;
        }
        std::error_code ec;
        // With the error code the check does not throw; a path that cannot be examined counts as
        // not found.
        if (!fs::exists(full, ec)) {
            Error(ref, "prefab '" + ref.Scalar() + "' not found under " + AssetDatabase::Instance().root());
            return nullptr;
        }
        // The stack holds the prefabs being read around this one. It is empty for a scene, but
        // starts with the file itself when a prefab is loaded directly, which therefore uses up
        // one level.
        if (stack_.size() >= SceneLoader::kMaxPrefabDepth) {
            Error(ref, "prefabs nested more than " + std::to_string(SceneLoader::kMaxPrefabDepth) + " deep");
            return nullptr;
        }
        // Only the chain of enclosing prefabs is searched: A holding B holding A is refused, while
        // A holding B twice side by side is fine.
        for (const std::string& s : stack_)
            if (s == full) {
                Error(ref, "prefab '" + ref.Scalar() + "' contains itself");
                return nullptr;
            }
        std::vector<std::string> stack = stack_;
        stack.push_back(full);
        PrefabLoadResult r = LoadPrefabFile(full, stack, budget_);
        for (LoadProblem& p : r.problems) problems_.push_back(std::move(p));
        if (!r.root) return nullptr;
        // The explicit move is needed because a member of a local is not moved implicitly on
        // return, and a unique_ptr cannot be copied.
        return std::move(r.root);
    }

    // Walks three levels: object path, component type, fields. A wrong path or type is reported
    // and skipped, and the remaining overrides are still applied, so that their problems show up
    // in the same load.
    void ApplyOverrides(const YAML::Node& ov, GameObject& instance, GameObject* pathRoot) {
        if (!ov.IsMap()) {
            Error(ov, "expected overrides: object path -> component type -> fields");
            return;
        }
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            std::string path = it->first.Scalar();
            GameObject* target = instance.FindChild(path);
            if (!target) {
                Error(it->first, "no object '" + path + "' in prefab '" + instance.name + "'");
                continue;
            }
            if (!it->second.IsMap()) {
                Error(it->second, "expected component type -> fields");
                continue;
            }
            for (auto ct = it->second.begin(); ct != it->second.end(); ++ct) {
                if (!ct->second.IsMap()) {
                    Error(ct->second, "expected the fields of " + ct->first.Scalar() + " to override");
                    continue;
                }
                std::string typeName = ct->first.Scalar();
                const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
                Component* c = nullptr;
                if (type)
                    for (const auto& comp : target->components())
                        if (comp->typeInfo() && comp->typeInfo()->IsA(*type)) {
                            c = comp.get();
                            break;
                        }
                if (!c) {
                    Error(ct->first, "no " + typeName + " on '" + path + "' to override");
                    continue;
                }
                LoadContext ctx = Context(pathRoot);
                const YamlMapValues values(ct->second);
                if (const YAML::Node* en = values.Find("enabled")) BoolFieldType().Load(&c->enabled, *en, ctx);
                // The fields are those of the type named in the file, not of the more derived type
                // the component may really have.
                LoadFields(type->self(c), *type, ct->second, ctx, {"enabled"});
            }
        }
    }

    // References wait until every object of the file exists.
    void ResolveReferences() {
        // A pending entry holds raw pointers to the object the path starts from and to the place
        // that gets the result, so call this while those objects still exist. What gets stored is
        // the picked object's id, not a pointer.
        for (PendingReference& r : refs_) {
            GameObject* target = r.root ? r.root->FindChild(r.path) : nullptr;
            if (!target) {
                problems_.push_back(LoadProblem{r.file, r.line, r.column, "reference '" + r.path + "' resolves to no object"});
                continue;
            }
            Object* picked = r.pick(target);
            if (!picked) {
                problems_.push_back(LoadProblem{r.file, r.line, r.column,
                                                "object '" + r.path + "' has no " + std::string(r.targetName())});
                continue;
            }
            *r.target = picked->id();
        }
        refs_.clear();
    }

    // The first request for a file builds it in parts and usually keeps no tree, the second parses
    // it whole and caches the tree, and from the third on only BuildPrefab runs. A file that
    // failed stays failed for the rest of the load.
    static PrefabLoadResult LoadPrefabFile(const std::string& full, const std::vector<std::string>& stack,
                                           LoadBudget& budget) {
        PrefabLoadResult result;
        auto [cached, first] = budget.parsed.try_emplace(full);
        LoadBudget::ParsedFile& parsed = cached->second;
        if (first) {
            parsed.ok = LoadPrefabInParts(full, stack, budget, parsed, result);
            if (!parsed.ok || !parsed.read) return result;
            // Whatever the attempt in parts left in the result is dropped, or its problems would
            // be mixed with those of the full build.
            result = PrefabLoadResult{};  // read whole: built from its tree below
        } else if (!parsed.read) {
            // A second instance: the tree is kept for every further one.
            std::vector<LoadProblem> problems;
            // These problems are thrown away because the first request already handed them to its
            // caller.
            parsed.ok = YamlFile::Read(full, parsed.doc, problems);
            parsed.read = true;
        }
        if (!parsed.ok) return result;  // reported where it was first read
        return BuildPrefab(full, stack, budget, parsed.doc);
    }

    // The first instance of a prefab is built while its file is read, the root object's children one at a
    // time (YamlFile::ReadTrailingListInParts), so the file's whole tree is never in memory. A file that
    // cannot be read so is parsed whole into `parsed` instead (read set), for the caller to build.
    static bool LoadPrefabInParts(const std::string& full, const std::vector<std::string>& stack, LoadBudget& budget,
                                  LoadBudget::ParsedFile& parsed, PrefabLoadResult& result) {
        // Saved so that a restarted attempt does not count its objects twice: with 10 objects
        // before and 40 built in an abandoned attempt, start sets the count back to 10.
        const size_t objectsBefore = budget.objects;
        const bool exceededBefore = budget.exceeded;
        std::unique_ptr<FileReader> reader;
        // Must run before head and each, which use the reader it makes. Assigning a new value to
        // `result` leaves its problem list at the same address, so the reader's reference to it
        // stays valid.
        auto start = [&] {
            result = PrefabLoadResult{};
            reader = std::make_unique<FileReader>(full, result.problems, stack, budget);
            budget.objects = objectsBefore;
            budget.exceeded = exceededBefore;
        };
        // A value of a shape no check foresaw is left to the whole-tree read, which reports it as it always has.
        auto head = [&](const YAML::Node& root) {
            const YamlMapValues values(root);
            // ReadObject applies overrides after the children, but here the children arrive only
            // after head has returned. Such a root is declined and built from the whole tree
            // instead.
            if (values.Find("prefab") || values.Find("overrides")) return false;
            try {
                result.root = reader->ReadObject(root, nullptr);
            } catch (const std::exception&) {
                return false;
            }
            return true;
        };
        auto each = [&](const YAML::Node& child) {
            // The root was refused and its problem is already noted. Returning true skips the
            // child and lets the reading go on; false would ask for the whole tree.
            if (!result.root) return true;
            try {
                // Paths already start from the root although the child is attached only once it is
                // complete; that works because references are not resolved until the last child is
                // in.
                if (auto go = reader->ReadObject(child, result.root.get())) result.root->AddChild(std::move(go));
            } catch (const std::exception&) {
                return false;
            }
            return true;
        };
        // Only keeps the tree. The read flag then tells both this function and its caller that
        // BuildPrefab has to do the building.
        auto whole = [&](const YAML::Node& doc) {
            parsed.doc = doc;
            parsed.read = true;
        };
        if (!YamlFile::ReadTrailingListInParts(full, "prefab", "children", start, head, each, whole, result.problems))
            return false;
        if (parsed.read) return true;
        reader->ResolveReferences();
        // Resolving comes first because it can add problems of its own, and any problem at all
        // discards the objects.
        if (!result.problems.empty()) result.root.reset();
        RemoveRepeats(result.problems);
        return true;
    }

    // The node is const so that looking up a missing key yields an undefined node and changes
    // nothing; the tree is shared with the cache and serves further instances.
    static PrefabLoadResult BuildPrefab(const std::string& full, const std::vector<std::string>& stack,
                                        LoadBudget& budget, const YAML::Node doc) {
        PrefabLoadResult result;
        FileReader reader(full, result.problems, stack, budget);
        if (!doc.IsMap() || !doc["prefab"]) {
            result.problems.push_back(LoadProblem{full, 1, 1, "expected a top-level 'prefab:' object"});
            return result;
        }
        // Unknown keys are reported but do not stop the reading, so problems inside the prefab
        // object appear in the same load.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it->first.Scalar() != "prefab") reader.Error(it->first, "unknown prefab file key '" + it->first.Scalar() + "'");
        result.root = reader.GuardedRead([&] { return reader.ReadObject(doc["prefab"], nullptr); }, doc);
        reader.ResolveReferences();
        if (!result.problems.empty()) result.root.reset();
        RemoveRepeats(result.problems);
        return result;
    }

    // A last guard: a value of a shape no check above foresaw is still a located problem, never an abort.
    template <class F>
    auto GuardedRead(F&& read, const YAML::Node& at) -> decltype(read()) {
        try {
            return read();
        } catch (const YAML::Exception& e) {
            problems_.push_back(LoadProblem{file_, std::max(0, e.mark.line + 1), std::max(0, e.mark.column + 1), e.msg});
        } catch (const std::exception& e) {
            Error(at, e.what());
        }
        // The empty value stands for failure: a null pointer for BuildPrefab, 0 for the reading in
        // StagedLoad::Build.
        return decltype(read()){};
    }

private:
    std::string file_;
    std::vector<LoadProblem>& problems_;
    // Files from the outermost prefab down to this one, which is last; empty when the reader works
    // on a scene.
    std::vector<std::string> stack_;
    std::vector<PendingReference> refs_;
    LoadBudget& budget_;
};

}  // namespace

bool SceneLoader::IsPrefabFile(const std::string& fullPath) {
    YAML::Node doc;
    std::vector<LoadProblem> problems;
    // The whole file is parsed for this answer. Problems are dropped, so a file that cannot be
    // read simply does not count as a prefab.
    return YamlFile::Read(fullPath, doc, problems) && doc.IsMap() && doc["prefab"];
}

PrefabLoadResult SceneLoader::LoadPrefab(const std::string& fullPath) {
    LoadBudget budget;
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fullPath, ec);
    // The stack starts with the file itself, in normalized form where the system can give one, so
    // that ReadPrefabInstance can recognize a prefab that leads back to it.
    return FileReader::LoadPrefabFile(fullPath, {ec ? fullPath : canonical.string()}, budget);
}

SceneLoadResult SceneLoader::LoadScene(const std::string& fullPath) {
    SceneLoadResult result;
    {
        // The inner block destroys the staged load, and with it the node trees, before the memory
        // is trimmed below.
        StagedLoad load(fullPath);
        load.Read();
        // With no object limit one call builds everything, so the loop body has nothing to do.
        while (!load.Build(SIZE_MAX)) {
        }
        result = load.Finish();
    }
#ifdef __GLIBC__
    // The files' node trees are freed by now: their pages go back to the system before the scene's objects
    // wake and allocate, instead of staying in the process for the rest of the run.
    malloc_trim(0);
#endif
    return result;
}

// What passes between the stages. The reader refers to the problem list in `result` and to
// `budget`; both are declared before it and are therefore destroyed after it.
struct SceneLoader::StagedLoad::State {
    SceneLoadResult result;
    YAML::Node doc;
    bool readOk = false;
    // Main-thread part, made by the first Build.
    LoadBudget budget;
    std::unique_ptr<FileReader> reader;
    // A hidden holder gives top-level paths one root while the file is read.
    std::unique_ptr<GameObject> holder;
    YAML::Node objects;                  // the file's object list
    std::vector<YAML::Node> entries;     // its entries, built in order
    std::vector<size_t> entryWeights;    // object entries of each, its children included
    size_t next = 0;
    size_t weightTotal = 0, weightBuilt = 0;
    bool started = false, stopped = false;
};

namespace {
// Object entries of one entry of a file, nested children included (a prefab instance counts as one).
size_t CountEntries(const YAML::Node& node) {
    // Something that is not a mapping still weighs 1, since Build has to step over it as well. An
    // object with two children, one of which has a child of its own, weighs 1 + 1 + 2 = 4.
    if (!node.IsMap()) return 1;
    size_t n = 1;
    const YamlMapValues values(node);
    if (const YAML::Node* children = values.Find("children"); children && children->IsSequence())
        for (const YAML::Node& c : *children) n += CountEntries(c);
    return n;
}
}  // namespace

SceneLoader::StagedLoad::StagedLoad(const std::string& fullPath) : state_(std::make_unique<State>()) {
    state_->result.path = fullPath;
    // The file name without its extension is the default; a "scene" key in the file replaces it
    // during the first Build.
    state_->result.name = fs::path(fullPath).stem().string();
}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
SceneLoader::StagedLoad::~StagedLoad() = default;

// Parses and weighs the entries but creates no game objects. A missing or misshapen object list
// leaves the entries empty, and the first Build deals with it.
void SceneLoader::StagedLoad::Read() {
    State& s = *state_;
    s.readOk = YamlFile::Read(s.result.path, s.doc, s.result.problems);
    if (!s.readOk || !s.doc.IsMap()) return;
    const YAML::Node doc = s.doc;
    if (const YAML::Node objects = doc["objects"]; objects && objects.IsSequence()) {
        s.objects = objects;  // a fresh node takes the handle
        for (const YAML::Node& o : objects) {
            s.entries.push_back(o);
            s.entryWeights.push_back(CountEntries(o));
            s.weightTotal += s.entryWeights.back();
        }
    }
}

// Also true before Read has run, so ask only afterwards.
bool SceneLoader::StagedLoad::readFailed() const { return !state_->readOk; }

// Progress by weight rather than by entry: with weights 1, 4 and 5, two built entries give 5 / 10
// = 0.5. A scene without entries jumps from 0 to 1 at the first Build, and one whose read failed
// stays at 0.
float SceneLoader::StagedLoad::builtFraction() const {
    const State& s = *state_;
    if (s.stopped || s.next >= s.entries.size()) return s.started ? 1.0f : 0.0f;
    return s.weightTotal ? static_cast<float>(s.weightBuilt) / static_cast<float>(s.weightTotal) : 0.0f;
}

// Returns true when nothing is left to build, whether finished, stopped or unreadable, and false
// when it must be called again. Problems do not change the answer; they come out of Finish.
bool SceneLoader::StagedLoad::Build(size_t maxObjects) {
    State& s = *state_;
    if (!s.readOk) return true;
    const std::string& fullPath = s.result.path;
    SceneLoadResult& result = s.result;
    if (!s.started) {
        s.started = true;
        s.reader = std::make_unique<FileReader>(fullPath, result.problems, std::vector<std::string>{}, s.budget);
        FileReader& reader = *s.reader;
        const YAML::Node doc = s.doc;
        if (!doc.IsMap()) {
            result.problems.push_back(LoadProblem{fullPath, 1, 1, "expected a scene: a mapping with 'objects'"});
            s.stopped = true;
            return true;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            std::string key = it->first.Scalar();
            if (key != "scene" && key != "settings" && key != "objects")
                reader.Error(it->first, "unknown scene key '" + key + "' (expected scene, settings, objects)");
        }
        LoadContext ctx = reader.Context(nullptr);
        if (const YAML::Node& n = doc["scene"]) StringFieldType().Load(&result.name, n, ctx);
        s.holder = std::make_unique<GameObject>("(scene)");
        if (const YAML::Node& settings = doc["settings"]) {
            if (!settings.IsMap()) reader.Error(settings, "expected settings: a mapping of gravity and fixedDeltaTime");
            // The mapping test is repeated in the condition so that a settings value of another
            // shape is reported once and not iterated for keys it does not have.
            for (auto it = settings.begin(); settings.IsMap() && it != settings.end(); ++it) {
                std::string key = it->first.Scalar();
                if (key == "gravity") {
                    Vector3 g = result.gravity;
                    Vector3FieldType().Load(&g, it->second, ctx);
                    if (g.magnitude() > kMaxGravity)
                        reader.Error(it->second, "gravity stronger than " + std::to_string(int(kMaxGravity)) + " m/s²");
                    else result.gravity = g;
                } else if (key == "fixedDeltaTime") {
                    float dt = result.fixedDeltaTime;
                    FloatFieldType().Load(&dt, it->second, ctx);
                    // Written as a negated range so that a NaN, which fails both comparisons, is
                    // refused as well.
                    if (!(dt >= kMinFixedDeltaTime && dt <= kMaxFixedDeltaTime))
                        reader.Error(it->second, "fixedDeltaTime must be between 0.0001 and 0.1 s");
                    else result.fixedDeltaTime = dt;
                } else {
                    reader.Error(it->first, "unknown setting '" + key + "' (expected gravity, fixedDeltaTime)");
                }
            }
        }
        // A scene with no "objects" key at all is accepted and simply has no objects.
        if (const YAML::Node& objects = doc["objects"]; objects && !objects.IsSequence())
            reader.Error(objects, "expected a list of objects");
    }
    if (s.stopped) return true;
    // Whole top-level entries, at least one per call: references between entries resolve at the end.
    const size_t objectsAtStart = s.budget.objects;
    // The limit is checked after an entry, never inside one. With a limit of 50 and entries of 30
    // objects each, a call builds two entries, 60 objects, and then returns.
    while (s.next < s.entries.size()) {
        const YAML::Node entry = s.entries[s.next];
        int read = s.reader->GuardedRead(
            [&] {
                // The holder is the path root for every entry, so a reference can name an object
                // in another top-level entry. An entry that gives no object is skipped and the
                // reading goes on.
                if (auto go = s.reader->ReadObject(entry, s.holder.get())) s.holder->AddChild(std::move(go));
                return 1;
            },
            s.objects);
        // Added for refused entries too, so the weight stays in step with `next`.
        s.weightBuilt += s.entryWeights[s.next];
        ++s.next;
        // A value of a shape no check foresaw stops the reading of the rest, as one read of the list would.
        if (!read) s.stopped = true;
        if (s.stopped || s.budget.objects - objectsAtStart >= maxObjects) break;
    }
    return s.stopped || s.next >= s.entries.size();
}

// Call it once, after Build has returned true, since it moves the result out of the state.
SceneLoadResult SceneLoader::StagedLoad::Finish() {
    State& s = *state_;
    // The reader reports into the result's problem list: resolve before the result moves out.
    if (s.readOk && s.reader) {
        s.reader->ResolveReferences();
        RemoveRepeats(s.result.problems);
        // The roots leave the holder only when there is no problem; otherwise they stay in it and
        // are destroyed along with the staged load.
        if (s.result.problems.empty() && s.holder) s.result.roots = s.holder->DetachChildren();
    }
    return std::move(s.result);
}

// Takes over the result's objects and does not look at its problems, so the caller has to check
// those first.
std::unique_ptr<Scene> SceneLoader::Instantiate(SceneLoadResult&& result) {
    auto scene = std::make_unique<Scene>(result.name);
    scene->path = result.path;
    scene->gravity = result.gravity;
    // This is one static value for the whole program, not a property of the scene; a result
    // without a positive step leaves the current one in force.
    if (result.fixedDeltaTime > 0) Time::fixedDeltaTime = result.fixedDeltaTime;
    scene->AdoptAll(std::move(result.roots));
    return scene;
}

}  // namespace engine
