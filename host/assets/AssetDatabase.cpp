#include "host/assets/AssetDatabase.h"

#include <yaml-cpp/yaml.h>

#include <cstdlib>
#include <filesystem>

#include "host/assets/YamlFile.h"
#include "host/reflect/LoadContext.h"
#include "host/reflect/Reflect.h"

namespace fs = std::filesystem;

namespace engine {

AssetDatabase& AssetDatabase::Instance() {
    static AssetDatabase db;
    return db;
}

std::string AssetDatabase::root() const {
    if (const char* env = std::getenv("VANTOR_ASSETS"); env && *env) return env;
    return std::string(VANTOR_SOURCE_DIR) + "/assets";
}

std::string AssetDatabase::Resolve(const std::string& relativePath, std::string& error) const {
    fs::path rel(relativePath);
    if (relativePath.empty() || rel.is_absolute()) {
        error = "asset path '" + relativePath + "' must be relative to assets/";
        return {};
    }
    // Error-code forms: a name too long or an unreadable folder is a refused path, never an exception.
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::path(root()), ec);
    fs::path full = ec ? fs::path() : fs::weakly_canonical(base / rel, ec);
    if (ec) {
        error = "asset path '" + relativePath + "': " + ec.message();
        return {};
    }
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end()) {
        error = "asset path '" + relativePath + "' leaves the assets folder";
        return {};
    }
    return full.string();
}

std::shared_ptr<const Asset> AssetDatabase::Load(const TypeInfo& type, const std::string& relativePath,
                                                 std::string& error) {
    std::string full = Resolve(relativePath, error);
    if (full.empty()) return nullptr;
    if (auto it = cache_.find(full); it != cache_.end()) {
        if (const TypeInfo* t = it->second->typeInfoForCache; t && !t->IsA(type)) {
            error = "asset '" + relativePath + "' is a " + t->name + ", not a " + type.name;
            return nullptr;
        }
        return it->second;
    }
    std::error_code ec;
    if (!fs::exists(full, ec)) {
        error = "asset '" + relativePath + "' not found under " + root() + (ec ? " (" + ec.message() + ")" : "");
        return nullptr;
    }
    if (!fs::is_regular_file(full, ec)) {
        error = "asset '" + relativePath + "' is not a file";
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    if (type.loadFile) {
        asset = type.loadFile(full, error);
        if (!asset) {
            if (error.empty()) error = "cannot read asset '" + relativePath + "'";
            return nullptr;
        }
    } else {
        // Data assets are YAML: "asset: TypeName" followed by field values. They are read an entry at a time
        // where they can be, so a large table is loaded without its whole node tree alive at once.
        std::vector<LoadProblem> problems;
        std::string headerError;
        bool headed = false, stopped = false, cycle = false;
        LoadContext ctx;
        auto start = [&] {
            if (headed) loading_.erase(full);
            asset.reset();
            problems.clear();
            headerError.clear();
            headed = stopped = cycle = false;
            ctx = LoadContext{};
            ctx.file = full;
            ctx.problems = &problems;
        };
        auto take = [&](const YAML::Node& part) {
            if (!headed) {
                if (!headerError.empty() || cycle) return false;
                if (!part.IsMap() || !part["asset"] || !part["asset"].IsScalar() || part["asset"].Scalar() != type.name) {
                    headerError = full + ":1:1: expected 'asset: " + type.name + "'";
                    return false;
                }
                if (!type.create) {
                    headerError = type.name + " cannot be created from a file";
                    return false;
                }
                // An asset that (through others) refers to itself would otherwise load forever.
                if (!loading_.insert(full).second) {
                    cycle = true;
                    return false;
                }
                std::unique_ptr<Object> made = type.create();
                asset.reset(static_cast<Asset*>(made.release()));
                headed = true;
            }
            if (stopped) return true;
            try {
                LoadFields(type.self(asset.get()), type, part, ctx, {"asset"});
            } catch (const std::exception& e) {
                problems.push_back(LoadProblem{full, 1, 1, e.what()});
                stopped = true;  // as a whole-file read stops at the first exception
            }
            return true;
        };
        // A list or table of numbers (most of an airfoil) goes straight into its field where that reads exactly
        // as its nodes would; anything with a problem to report takes the nodes, which say where it is.
        auto takeNumbers = [&](std::string_view key, const NumberTable& table) {
            if (!headed || stopped || key == "asset") return false;
            const FieldInfo* f = type.FindField(key);
            return f && !f->hasRange && f->type->LoadNumbers(f->access(type.self(asset.get())), table);
        };
        if (!YamlFile::ReadInParts(full, start, take, problems, takeNumbers)) {
            error = problems.front().ToString();
            return nullptr;
        }
        if (headed) loading_.erase(full);
        if (!headerError.empty()) {
            error = headerError;
            return nullptr;
        }
        if (cycle) {
            error = "asset '" + relativePath + "' refers to itself";
            return nullptr;
        }
        if (!problems.empty()) {
            error.clear();
            for (const LoadProblem& p : problems) error += (error.empty() ? "" : "\n") + p.ToString();
            return nullptr;
        }
    }
    asset->assetPath = relativePath;
    asset->typeInfoForCache = &type;
    cache_[full] = asset;
    return asset;
}

}  // namespace engine
