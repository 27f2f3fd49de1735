#include "engine/platform/preferences.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/platform/data_folder.h"

namespace fl {

namespace {

// The file's JSON object. BAD (a file there but not one the store takes: too large, not
// JSON, not an object) is what gets set aside; `error` names the file and the fault.
enum class PREFSREAD { OK, MISSING, UNREADABLE, BAD };

PREFSREAD ReadObject(const std::string& path, nlohmann::json& j, std::string& error) {
    std::string text;
    switch (DataFile::Read(path, DataFile::kMaxSettingsBytes, text, error)) {
        case DATAREAD::OK:
            break;
        case DATAREAD::MISSING:
            return PREFSREAD::MISSING;
        case DATAREAD::UNREADABLE:
            return PREFSREAD::UNREADABLE;
        case DATAREAD::TOO_LARGE:
            return PREFSREAD::BAD;
    }
    if (!DataFile::ParseJson(text, j, error)) {
        error = path + ": " + error;
        return PREFSREAD::BAD;
    }
    if (!j.is_object()) {
        error = path + " is not a JSON object";
        return PREFSREAD::BAD;
    }
    return PREFSREAD::OK;
}

}  // namespace

PreferenceStore::PreferenceStore(std::string path) : filePath(std::move(path)) { Reload(); }

std::string PreferenceStore::Problem(const std::string& path) {
    nlohmann::json j;
    std::string error;
    PREFSREAD read = ReadObject(path, j, error);
    return read == PREFSREAD::OK || read == PREFSREAD::MISSING ? "" : error;
}

void PreferenceStore::Reload() {
    values.clear();
    fileUnreadable = false;
    nlohmann::json j;
    std::string error;
    PREFSREAD read = ReadObject(filePath, j, error);
    if (read == PREFSREAD::MISSING) return;
    if (read == PREFSREAD::UNREADABLE) {
        // Unreadable is not corrupt: leave the file for the player to fix, and do not
        // save over it.
        Log::Warning("PREFERENCES: " + error + "; starting empty and keeping the file as it is");
        fileUnreadable = true;
        return;
    }
    if (read == PREFSREAD::BAD) {
        std::string aside = AtomicFile::SetAside(filePath);
        Log::Warning("PREFERENCES: " + error + "; " +
                     (aside.empty() ? std::string("could not set it aside") : "set aside as " + aside) +
                     "; starting empty");
        return;
    }
    for (auto& [key, v] : j.items()) {
        if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
            v.get<long long>() <= std::numeric_limits<int>::max()) {
            values[key] = static_cast<int>(v.get<long long>());
        } else if (float f = 0; v.is_number_float() && JsonFloat(v, f)) {
            values[key] = f;
        } else {
            Log::Warning("PREFERENCES: " + filePath + ": key \"" + key +
                         "\" is not an int or a float; ignored");
        }
    }
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) { values[key] = value; }
void PreferenceStore::SetFloat(const std::string& key, float value) { values[key] = value; }
bool PreferenceStore::HasKey(const std::string& key) const { return values.count(key) > 0; }
void PreferenceStore::DeleteKey(const std::string& key) { values.erase(key); }
void PreferenceStore::DeleteAll() { values.clear(); }

bool PreferenceStore::Save() {
    if (fileUnreadable) {
        Log::Warning("PREFERENCES: not saving over " + filePath + ", which could not be read");
        return false;
    }
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : values) {
        // Integers are written without a fraction and floats always with one, so the kind
        // survives the round trip.
        if (auto* i = std::get_if<int>(&v))
            j[key] = *i;
        else
            j[key] = static_cast<double>(std::get<float>(v));
    }
    std::string error;
    if (!AtomicFile::Write(filePath, j.dump(2) + "\n", &error)) {
        Log::Warning("PREFERENCES: cannot save: " + error);
        return false;
    }
    return true;
}

namespace {

struct OpenStore {
    std::unique_ptr<PreferenceStore> store;
    int generation = -1;
};

OpenStore& Open() {
    static OpenStore s;
    return s;
}

}  // namespace

PreferenceStore& Preferences::Store() {
    OpenStore& s = Open();
    int generation = DataFolder::Generation();
    if (!s.store || s.generation != generation) {
        s.store = std::make_unique<PreferenceStore>(DataFolder::SettingsFile(kFileName));
        s.generation = generation;
    }
    return *s.store;
}

int Preferences::GetInt(const std::string& key, int d) { return Store().GetInt(key, d); }
float Preferences::GetFloat(const std::string& key, float d) { return Store().GetFloat(key, d); }
void Preferences::SetInt(const std::string& key, int v) { Store().SetInt(key, v); }
void Preferences::SetFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
bool Preferences::HasKey(const std::string& key) { return Store().HasKey(key); }
void Preferences::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void Preferences::DeleteAll() { Store().DeleteAll(); }
bool Preferences::Save() { return Store().Save(); }

}  // namespace fl
