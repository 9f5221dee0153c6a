#pragma once
// Persistent preferences: integer, float and string values under string keys. A missing key (or one stored
// with another type) reads as the default, 0 unless given. Changes are written at the end of the frame in
// which they were made, atomically (written to a temporary name of the writing process's own, flushed,
// renamed), so a crash never leaves a half-written file and two writers never tear one.
// Nothing the player saved is ever lost on reading:
//   - a file that exists but cannot be read (permissions, a folder) is left alone and never overwritten:
//     a warning says so and play goes on without saving;
//   - a file that is not JSON is set aside under a name no earlier set-aside copy has, with a warning;
//   - an entry of the wrong shape is dropped alone, with a warning; the other entries are kept.
// The file is $VANTOR_PREFS when set, else $XDG_DATA_HOME/vantor/prefs.json (~/.local/share/vantor/...).
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes now if anything changed; false (with a warning) when the write failed.
    static bool Flush();
    // Whether any write has failed since start-up (a run reports it in its exit status).
    static bool writeFailed();
    // False when the file exists but cannot be read, so nothing will be saved.
    static bool writable();
    static void Save() { Flush(); }
    // Forgets what is in memory; the next read loads the file again.
    static void Reload();
    static std::string FilePath();
    // Uses another file from now on (what is in memory is forgotten); empty goes back to the default.
    static void SetFilePath(const std::string& path);
    // While volatile, changes stay in memory and nothing is written (headless simulations).
    static void SetVolatile(bool isVolatile);
};

}  // namespace engine
