// The preferences store: ints and floats by key, written only on an explicit Save.
//
// PreferenceStore is one file ("preferences.json" in the settings folder for the game);
// Preferences is the game's store, reopened when the folders change.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace fl {

class PreferenceStore {
public:
    // Loads `filePath`. A missing file is an empty store; a file that is not a JSON object
    // (or is larger than DataFile::kMaxSettingsBytes, or nested past the content bounds) is
    // renamed with a ".corrupt" suffix, warned about, and the store starts empty.
    explicit PreferenceStore(std::string filePath);
    // What the store would refuse in the file at `path` (naming the file), "" when it would
    // read it (or there is none). Nothing is changed or logged.
    static std::string Problem(const std::string& path);

    // A key holding the other kind (or no key) gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Replaces the file atomically. False after a warning when it cannot be written.
    bool Save();
    void Reload();

    const std::string& FilePath() const { return filePath; }

private:
    std::string filePath;
    bool fileUnreadable = false;  // there but not readable: kept, never written over
    std::map<std::string, std::variant<int, float>> values;
};

class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static bool Save();

    // The store behind the calls above, opened on first use in the current data folder.
    static PreferenceStore& Store();
    static constexpr const char* kFileName = "preferences.json";
};

}  // namespace fl
