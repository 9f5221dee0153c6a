#include "host/prefs/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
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
    // False when the file exists but cannot be read: saving would replace the player's progress.
    bool writable = true;
    bool writeFailed = false;
    std::string path;  // empty: the default file
    json data = json::object();  // key -> {"int": n} | {"float": x} | {"string": s}
};

Store& store() {
    static Store s;
    return s;
}
[[maybe_unused]] const bool storeRegistered = HostState::RegisterState(&store);

// Moves an unparsable file to a name no other set-aside copy has; false when it could not be moved.
bool SetAside(const std::string& path, const std::string& why) {
    std::string stem = path + ".unreadable-" + std::to_string(std::time(nullptr));
    for (int n = 0; n < 1000; ++n) {
        std::string aside = n == 0 ? stem : stem + "-" + std::to_string(n);
        // link() refuses an existing name, so a copy set aside earlier is never replaced.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            ::unlink(path.c_str());
        } else if (errno == EEXIST) {
            continue;
        } else {
            std::error_code ec;
            if (fs::exists(aside, ec) || ec) continue;
            fs::rename(path, aside, ec);
            if (ec) break;
        }
        Log::Warning("Preferences file " + path + " could not be read (" + why + "); set aside as " + aside +
                     ", using defaults");
        return true;
    }
    Log::Warning("Preferences file " + path + " could not be read (" + why +
                 ") nor set aside; playing on without saving preferences");
    return false;
}

// One entry is {"int": whole number} | {"float": number} | {"string": text}.
bool ValidEntry(const json& v) {
    if (!v.is_object() || v.size() != 1) return false;
    auto it = v.begin();
    const std::string& type = it.key();
    const json& value = *it;
    return (type == "int" && value.is_number_integer() && value >= INT_MIN && value <= INT_MAX) ||
           (type == "float" && value.is_number()) || (type == "string" && value.is_string());
}

bool ReadAll(const std::string& path, std::string& text, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

Store& loaded() {
    Store& s = store();
    if (s.loaded) return s;
    s.loaded = true;
    s.writable = true;
    s.data = json::object();
    std::string path = Prefs::FilePath();
    std::error_code ec;
    bool exists = fs::symlink_status(path, ec).type() != fs::file_type::not_found;
    // A folder on the way that cannot be searched hides a file that may well exist.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) exists = true;
    if (!exists) return s;
    std::string text, error;
    if (!ReadAll(path, text, error)) {
        s.writable = false;
        Log::Warning("Preferences file " + path + " cannot be read (" + error +
                     "); playing on without saving preferences, the file is left as it is");
        return s;
    }
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        s.writable = SetAside(path, j.is_discarded() ? "not valid JSON" : "not an object");
        return s;
    }
    for (auto it = j.begin(); it != j.end();) {
        if (ValidEntry(*it)) {
            ++it;
            continue;
        }
        Log::Warning("Preferences file " + path + ": dropped the unreadable entry '" + it.key() + "'");
        it = j.erase(it);
    }
    s.data = std::move(j);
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

bool Prefs::Flush() {
    Store& s = store();
    if (!s.loaded || !s.dirty || s.isVolatile) return true;
    if (!s.writable) return true;  // said so when the file was read
    std::string path = FilePath();
    std::error_code ec;
    fs::path dir = fs::path(path).parent_path();
    if (!dir.empty()) fs::create_directories(dir, ec);
    // A name of this process's own, so two writers never share (and tear) one temporary file.
    static unsigned counter = 0;
    std::string tmp = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    auto fail = [&](const std::string& what) {
        Log::Warning("Cannot write preferences to " + path + ": " + what);
        ::unlink(tmp.c_str());
        s.writeFailed = true;
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(std::strerror(errno));
    // Text that is not UTF-8 is written with replacement characters rather than failing the save.
    std::string text = s.data.dump(1, ' ', false, json::error_handler_t::replace);
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = errno;
            ::close(fd);
            return fail(std::strerror(e));
        }
        written += static_cast<size_t>(n);
    }
    bool synced = ::fsync(fd) == 0;
    int syncError = errno;
    if (::close(fd) != 0 || !synced) return fail(std::strerror(synced ? errno : syncError));
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail(std::strerror(errno));
    // The rename itself reaches the disk with the folder.
    int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    s.dirty = false;
    return true;
}

bool Prefs::writeFailed() { return store().writeFailed; }
bool Prefs::writable() { return loaded().writable; }

}  // namespace engine
