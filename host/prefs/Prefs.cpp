#include "host/prefs/Prefs.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {
namespace {

struct Store {
    bool loaded = false;
    bool dirty = false;
    bool isVolatile = false;
    std::string path;  // empty: the default file
    json data = json::object();  // key -> {"int": n} | {"float": x} | {"string": s}
};

Store& store() {
    static Store s;
    return s;
}
[[maybe_unused]] const bool storeRegistered = HostState::RegisterState(&store);

void SetAside(const std::string& path, const std::string& why) {
    std::string aside = path + ".unreadable-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    fs::rename(path, aside, ec);
    Log::Warning("Preferences file " + path + " could not be read (" + why + "); set aside as " + aside +
                 ", using defaults");
}

Store& loaded() {
    Store& s = store();
    if (s.loaded) return s;
    s.loaded = true;
    s.data = json::object();
    std::string path = Prefs::FilePath();
    std::ifstream in(path);
    if (!in) return s;
    try {
        json j = json::parse(in);
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto& [k, v] : j.items())
            if (!v.is_object() || v.size() != 1) throw std::runtime_error("bad entry '" + k + "'");
        s.data = std::move(j);
    } catch (const std::exception& e) {
        in.close();
        SetAside(path, e.what());
    }
    return s;
}

const json* Entry(const std::string& key, const char* type) {
    Store& s = loaded();
    auto it = s.data.find(key);
    if (it == s.data.end()) return nullptr;
    auto t = it->find(type);
    return t == it->end() ? nullptr : &*t;
}

void Put(const std::string& key, const char* type, json value) {
    Store& s = loaded();
    s.data[key] = json{{type, std::move(value)}};
    s.dirty = true;
}

}  // namespace

void Prefs::SetVolatile(bool v) { store().isVolatile = v; }

void Prefs::SetFilePath(const std::string& path) {
    Store& s = store();
    if (s.path == path) return;
    s.path = path;
    s.loaded = s.dirty = false;
}

std::string Prefs::FilePath() {
    if (!store().path.empty()) return store().path;
    if (const char* p = std::getenv("VANTOR_PREFS"); p && *p) return p;
    std::string base;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) base = x;
    else if (const char* h = std::getenv("HOME"); h && *h) base = std::string(h) + "/.local/share";
    else base = ".";
    return base + "/vantor/prefs.json";
}

int Prefs::GetInt(const std::string& key, int d) {
    const json* e = Entry(key, "int");
    return e && e->is_number_integer() ? e->get<int>() : d;
}

float Prefs::GetFloat(const std::string& key, float d) {
    const json* e = Entry(key, "float");
    return e && e->is_number() ? e->get<float>() : d;
}

std::string Prefs::GetString(const std::string& key, const std::string& d) {
    const json* e = Entry(key, "string");
    return e && e->is_string() ? e->get<std::string>() : d;
}

void Prefs::SetInt(const std::string& key, int v) { Put(key, "int", v); }
void Prefs::SetFloat(const std::string& key, float v) { Put(key, "float", v); }
void Prefs::SetString(const std::string& key, const std::string& v) { Put(key, "string", v); }
bool Prefs::HasKey(const std::string& key) { return loaded().data.contains(key); }

void Prefs::DeleteKey(const std::string& key) {
    Store& s = loaded();
    if (s.data.erase(key)) s.dirty = true;
}

void Prefs::DeleteAll() {
    Store& s = loaded();
    s.data = json::object();
    s.dirty = true;
}

void Prefs::Reload() {
    store().loaded = false;
    store().dirty = false;
}

void Prefs::Flush() {
    Store& s = store();
    if (!s.loaded || !s.dirty || s.isVolatile) return;
    std::string path = FilePath();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::Warning("Cannot write preferences to " + tmp);
        return;
    }
    std::string text = s.data.dump(1);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Warning("Cannot write preferences to " + path);
        std::remove(tmp.c_str());
        return;
    }
    s.dirty = false;
}

}  // namespace engine
