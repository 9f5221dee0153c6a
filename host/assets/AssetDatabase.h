#pragma once
// Loads assets by their path under the assets folder and shares one copy of each.
// Paths are relative ("airfoils/naca0012.yaml"); a path that would leave the assets folder is refused.
// The folder is $VANTOR_ASSETS when set, otherwise the source tree's assets/.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/assets/Asset.h"

namespace engine {

class TypeInfo;

class AssetDatabase {
public:
    static AssetDatabase& Instance();

    std::string root() const;
    // Full path of an asset path, or empty (with error set) when it is absolute or leaves the folder.
    std::string Resolve(const std::string& relativePath, std::string& error) const;
    // Null with error set when the file is missing, has the wrong type or has bad data.
    std::shared_ptr<const Asset> Load(const TypeInfo& type, const std::string& relativePath, std::string& error);
    template <class T>
    std::shared_ptr<const T> Load(const std::string& relativePath, std::string& error);
    void Clear() { cache_.clear(); }

private:
    std::map<std::string, std::shared_ptr<const Asset>> cache_;
    std::set<std::string> loading_;  // data assets being read, to refuse cycles
};

}  // namespace engine

#include "host/reflect/Reflect.h"

template <class T>
std::shared_ptr<const T> engine::AssetDatabase::Load(const std::string& relativePath, std::string& error) {
    const TypeInfo* t = TypeOf<T>();
    if (!t) {
        error = "asset type not registered";
        return nullptr;
    }
    return std::static_pointer_cast<const T>(Load(*t, relativePath, error));
}
