// Where the game's built-in content lives and how assets are found by name.
//
// Content root, the first folder holding build.json of: --content-dir DIR (only that one
// when given), $FROSTLEAF_CONTENT, the install's content folder relative to the executable
// (../share/frostleaf/content by default, ../share/games/frostleaf/content with Debian's
// games paths), and the source tree's content/ for programs in the build folder.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/registry.h"

namespace fl {

// Bounds of a content JSON file, checked before it is parsed so a small hostile file
// cannot take all memory or the stack.
constexpr size_t kMaxJsonFileBytes = size_t(64) << 20;
constexpr size_t kMaxJsonDepth = 200;
constexpr size_t kMaxJsonString = size_t(32) << 20;
constexpr size_t kMaxJsonEntries = size_t(1) << 23;

// Why a JSON text breaks those bounds (nesting, text or list sizes), or "" when it does not.
std::string JsonShapeProblem(std::string_view text);

struct ContentSearch {
    std::string root;                // "" when no place holds content
    std::vector<std::string> tried;  // each place looked at, with why it was a candidate
};

class Assets {
public:
    static ContentSearch FindContent(const std::string& flagDir);
    // Takes the content root from FindContent; false and `error` naming every place tried.
    static bool UseContent(const std::string& flagDir, std::string* error);
    static void SetContentRoot(const std::string& dir);
    static const std::string& ContentRoot();
    // Path of a content file ("templates/Hero.json" → "<root>/templates/Hero.json").
    static std::string Path(const std::string& relative);
    static bool Exists(const std::string& relative);
    // Reads and parses a JSON content file; LoadError naming the file on failure.
    static Json ReadJson(const std::string& relative);
    static Json ReadJsonFile(const std::string& absolutePath);
    // Parses every JSON file of these content folders on a worker, so the loads of the start
    // (the first scene and the templates it uses) take them parsed; a file changed since is
    // read again, and one that does not load fails its load with the same error.
    // FinishReadAhead waits for the worker and forgets the files no load took.
    static void ReadAheadJson(const std::vector<std::string>& folders);
    static void FinishReadAhead();
    // The same checks on text already read (`path` names it in errors).
    static Json ParseJsonText(const std::string& text, const std::string& path);
    static std::string ReadText(const std::string& relative);
    // Parses a content file and hands it to `read` with a context naming the file, then
    // resolves the references it queued.
    static void ReadRecordFile(const std::string& relative, const std::function<void(const Json&, LoadContext&)>& read);

    // A cache of loaded assets by type and name; loaders use it so each loads once.
    template <class T>
    static std::shared_ptr<T> Cached(const std::string& name) {
        auto it = Cache().find({std::type_index(typeid(T)), name});
        if (it == Cache().end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    static void Store(const std::string& name, std::shared_ptr<T> asset) {
        Cache()[{std::type_index(typeid(T)), name}] = std::move(asset);
    }
    static void ClearCache() { Cache().clear(); }

private:
    static Json ReadJsonFileNow(const std::string& absolutePath);  // from the disk, always
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache();
};

// Records (FL_RECORD types) load as data assets from content/data/NAME.json.
template <class T>
struct AssetLoader<T, std::enable_if_t<IsRecord<T>::value>> {
    static std::shared_ptr<T> Load(const std::string& name) {
        if (auto c = Assets::Cached<T>(name)) return c;
        auto rec = std::make_shared<T>();
        Assets::ReadRecordFile("data/" + name + ".json",
                               [&](const Json& j, LoadContext& ctx) { ReadRecord(j, *rec, ctx, ""); });
        Assets::Store<T>(name, rec);
        return rec;
    }
};

// Project settings (content/project.json): layer names and each module's section.
class ProjectSettings {
public:
    static const Json& Get();  // loads on first use; {} when the file is missing
    static void Set(Json settings);  // tests
    static void ApplyLayers();
};

}  // namespace fl
