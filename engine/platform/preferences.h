// The preferences store: ints and floats by key, written only on an explicit Save.
//
// PreferenceStore is one file ("preferences.json" in the settings folder for the game);
// Preferences is the game's store, reopened when the folders change.
//
// Two games may run on one settings folder. A save takes a lock on the file, reads what is
// there and merges key by key against the values this store last read or wrote: a key only
// this game changed is written, a key only the other game changed is taken from the file
// (so a save never puts back what the other game changed), and a key both changed goes to
// the merge rule the game sets (its records, its coin balance), else to this game, the
// last writer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace fl {

class FileLock;

using PreferenceValue = std::variant<int, float>;

// Decides a key that this game and another both changed since this store last read or wrote
// the file: `base` is the value then, `ours` this game's, `theirs` the file's now (nullptr =
// no key). Returns the value to keep, or nullopt for no key.
using PreferenceMergeRule = std::function<std::optional<PreferenceValue>(
    const std::string& key, const PreferenceValue* base, const PreferenceValue* ours, const PreferenceValue* theirs)>;

class PreferenceStore {
public:
    // Loads `filePath`. A missing file is an empty store; a file that is not a JSON object
    // (or is larger than DataFile::kMaxSettingsBytes, or nested past the content bounds) is
    // renamed with a ".corrupt" suffix, warned about, and the store starts empty.
    explicit PreferenceStore(std::string filePath);
    ~PreferenceStore();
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

    // Under the file's lock, merges in what another game saved since (see above) and
    // replaces the file atomically with the result, which the store then holds. False after
    // a warning when it cannot be written.
    bool Save();
    // Save with the write handed to the save queue: the merge happens now, the file is
    // written on the queue's worker (atomically, in order, flushed before the game ends)
    // and the lock is held until it is on disk. A write that fails is warned about then.
    // False when the store will not write the file at all.
    bool SaveInBackground();
    void Reload();
    // Merges in what another game saved since, as Save does, without writing. True when
    // that changed a value of this store.
    bool Refresh();

    // Holds the file's lock from a Refresh to the end of the scope, for a change decided
    // from stored values (a mark paid only the first time, a level bought once): the other
    // game cannot save in between, and Save inside the scope does not lock again.
    class Update {
    public:
        explicit Update(PreferenceStore& store);
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;
        // Whether the refresh took in a value another game saved.
        bool TookIn() const { return tookIn; }

    private:
        PreferenceStore& store;
        bool outer = false;
        bool tookIn = false;
    };

    // The rule for keys both games changed, for every store; none = the saving game wins.
    static void SetMergeRule(PreferenceMergeRule rule);

    const std::string& FilePath() const { return filePath; }

private:
    using Values = std::map<std::string, PreferenceValue>;
    // Three-way merge of `theirs` (the file now) into `values` against `base`; true when
    // a value changed.
    bool MergeIn(const Values& theirs);
    std::string FileText() const;  // what the file holds after a save
    // The file's values when it holds a store we can read, else nullopt.
    std::optional<Values> ReadQuietly() const;

    std::string filePath;
    bool fileUnreadable = false;  // there but not readable: kept, never written over
    Values values;
    Values base;  // the file's values as this store last read or wrote them
    std::shared_ptr<FileLock> heldLock;  // while an Update is open
    // Held by this store's queued writes until they are on disk; while one is, nobody else
    // can have written the file, and what is there is older than what we queued.
    std::weak_ptr<FileLock> writing;
    bool Writing() const { return !writing.expired(); }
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
    // The game's saves go through the save queue (PreferenceStore::SaveInBackground).
    static bool Save();
    static bool Refresh();

    // The store behind the calls above, opened on first use in the current data folder.
    static PreferenceStore& Store();
    static constexpr const char* kFileName = "preferences.json";
};

}  // namespace fl
