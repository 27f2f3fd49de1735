#include "engine/platform/preferences.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/data_file.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/file_lock.h"
#include "engine/platform/save_queue.h"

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

// The entries of the file's object that are an int or a float; `skipped` gets each other key.
std::map<std::string, PreferenceValue> ValuesOf(const nlohmann::json& j, const std::function<void(const std::string&)>& skipped) {
    std::map<std::string, PreferenceValue> values;
    for (auto& [key, v] : j.items()) {
        if (v.is_number_integer() && v.get<long long>() >= std::numeric_limits<int>::min() &&
            v.get<long long>() <= std::numeric_limits<int>::max()) {
            values[key] = static_cast<int>(v.get<long long>());
        } else if (float f = 0; v.is_number_float() && JsonFloat(v, f)) {
            values[key] = f;
        } else if (skipped) {
            skipped(key);
        }
    }
    return values;
}

PreferenceMergeRule& MergeRule() {
    static PreferenceMergeRule rule;
    return rule;
}

const PreferenceValue* Find(const std::map<std::string, PreferenceValue>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

bool Same(const PreferenceValue* a, const PreferenceValue* b) { return a && b ? *a == *b : a == b; }

}  // namespace

void PreferenceStore::SetMergeRule(PreferenceMergeRule rule) { MergeRule() = std::move(rule); }

PreferenceStore::PreferenceStore(std::string path) : filePath(std::move(path)) { Reload(); }
PreferenceStore::~PreferenceStore() = default;

std::string PreferenceStore::Problem(const std::string& path) {
    nlohmann::json j;
    std::string error;
    PREFSREAD read = ReadObject(path, j, error);
    return read == PREFSREAD::OK || read == PREFSREAD::MISSING ? "" : error;
}

void PreferenceStore::Reload() {
    if (Writing()) SaveQueue::Flush();  // what we queued is what is read back
    values.clear();
    base.clear();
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
    values = ValuesOf(j, [this](const std::string& key) {
        Log::Warning("PREFERENCES: " + filePath + ": key \"" + key + "\" is not an int or a float; ignored");
    });
    base = values;
}

std::optional<PreferenceStore::Values> PreferenceStore::ReadQuietly() const {
    nlohmann::json j;
    std::string error;
    if (ReadObject(filePath, j, error) != PREFSREAD::OK) return std::nullopt;
    return ValuesOf(j, nullptr);
}

bool PreferenceStore::MergeIn(const Values& theirs) {
    Values merged;
    auto decide = [&](const std::string& key) {
        if (merged.count(key)) return;
        const PreferenceValue* b = Find(base, key);
        const PreferenceValue* o = Find(values, key);
        const PreferenceValue* t = Find(theirs, key);
        std::optional<PreferenceValue> keep;
        if (Same(o, b)) {
            if (t) keep = *t;  // only the other game changed it (or nobody did)
        } else if (Same(t, b) || Same(t, o)) {
            if (o) keep = *o;  // only we changed it, or both to the same
        } else if (MergeRule()) {
            keep = MergeRule()(key, b, o, t);
        } else if (o) {
            keep = *o;  // both changed it: the last writer wins
        }
        if (keep) merged[key] = *keep;
        else merged.erase(key);
    };
    for (const Values* side : std::initializer_list<const Values*>{&base, &values, &theirs})
        for (const auto& [key, v] : *side) decide(key);
    const bool changed = merged != values;
    values = std::move(merged);
    base = theirs;
    return changed;
}

bool PreferenceStore::Refresh() {
    if (fileUnreadable || Writing()) return false;  // nobody can have saved since our queued write
    std::unique_ptr<FileLock> lock;
    if (!heldLock) lock = std::make_unique<FileLock>(filePath);
    std::optional<Values> theirs = ReadQuietly();
    return theirs && MergeIn(*theirs);
}

PreferenceStore::Update::Update(PreferenceStore& store) : store(store) {
    outer = !store.heldLock;
    // A queued write of ours holds the lock already: taking it again would wait for ever.
    if (outer) store.heldLock = store.writing.lock();
    if (outer && !store.heldLock) store.heldLock = std::make_shared<FileLock>(store.filePath);
    tookIn = store.Refresh();
}

PreferenceStore::Update::~Update() {
    if (outer) store.heldLock.reset();
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // Kinds are not converted: after SetFloat("x", 2.0f), GetInt("x", 7) gives 7 although
    // HasKey("x") is true.
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

// Assignment replaces the kind along with the value, so SetInt on a float key makes GetFloat
// return its default from then on.
void PreferenceStore::SetInt(const std::string& key, int value) { values[key] = value; }
void PreferenceStore::SetFloat(const std::string& key, float value) { values[key] = value; }
bool PreferenceStore::HasKey(const std::string& key) const { return values.count(key) > 0; }
void PreferenceStore::DeleteKey(const std::string& key) { values.erase(key); }
void PreferenceStore::DeleteAll() { values.clear(); }

std::string PreferenceStore::FileText() const {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [key, v] : values) {
        // Integers are written without a fraction and floats always with one, so the kind
        // survives the round trip.
        if (auto* i = std::get_if<int>(&v))
            j[key] = *i;
        else
            j[key] = static_cast<double>(std::get<float>(v));
    }
    return j.dump(2) + "\n";
}

bool PreferenceStore::Save() {
    if (fileUnreadable) {
        Log::Warning("PREFERENCES: not saving over " + filePath + ", which could not be read");
        return false;
    }
    // Our queued writes land first (and let go of the lock they hold).
    if (Writing()) SaveQueue::Flush();
    // Another game on this folder may have saved since we read the file: what it changed
    // is taken in before ours is written over it. A file that is missing or that we could
    // not take is written over with ours, as a save without the other game would.
    std::unique_ptr<FileLock> lock;
    if (!heldLock) lock = std::make_unique<FileLock>(filePath);
    if (std::optional<Values> theirs = ReadQuietly()) MergeIn(*theirs);
    std::string error;
    if (!AtomicFile::Write(filePath, FileText(), &error)) {
        Log::Warning("PREFERENCES: cannot save: " + error);
        return false;
    }
    base = values;
    return true;
}

bool PreferenceStore::SaveInBackground() {
    if (fileUnreadable) {
        Log::Warning("PREFERENCES: not saving over " + filePath + ", which could not be read");
        return false;
    }
    // As Save, but while a write of ours is queued the file holds nothing newer than it
    // (we have held the lock since), so there is nothing to take in.
    std::shared_ptr<FileLock> lock = heldLock ? heldLock : writing.lock();
    const bool merge = !Writing();
    if (!lock) lock = std::make_shared<FileLock>(filePath);
    if (merge)
        if (std::optional<Values> theirs = ReadQuietly()) MergeIn(*theirs);
    base = values;
    writing = lock;
    // The worker lets go of the lock once the file is on disk.
    SaveQueue::Submit(
        filePath,
        [path = filePath, text = FileText(), lock](std::string& error) mutable {
            const bool ok = AtomicFile::Write(path, text, &error);
            lock.reset();
            return ok;
        },
        [](bool ok, const std::string& error) {
            if (!ok) Log::Warning("PREFERENCES: cannot save: " + error);
        });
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
bool Preferences::Save() { return Store().SaveInBackground(); }
bool Preferences::Refresh() { return Store().Refresh(); }

}  // namespace fl
