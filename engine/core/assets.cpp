/*
 * Finds the game's content folder, reads its JSON under size and shape limits, and holds the
 * project settings. Relative names become paths under one root, which is searched for on first use
 * unless UseContent or SetContentRoot names it. A JSON load first asks for a tree that the
 * start-up worker has parsed and otherwise reads the file itself; both ways end in ReadJsonFileNow
 * and ParseJsonText, so they give the same errors. ReadAheadJson starts that worker, and
 * FinishReadAhead waits for it and drops what no load took.
 */
#include "engine/core/assets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/read_ahead.h"
#include "engine/core/startup_trace.h"

namespace fl {
namespace fs = std::filesystem;

namespace {

// build.json marks a content folder. The error_code form makes an unreadable or missing folder a
// plain "no" instead of an exception.
bool HasContent(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "build.json", ec);
}

// Linux keeps a link to the running program here. On failure the path is empty, and FindContent
// then skips both places that depend on it.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

// The source tree's content serves only programs inside a build folder: the configure step
// leaves a note naming it at the build folder's top, a few levels above any of its programs.
// An installed game finds no such note and never reads the checkout it was built from.
fs::path SourceTreeContent(const fs::path& exeFolder) {
    constexpr int kLevels = 4;  // build/tests/<module>/ is the deepest program
    fs::path dir = exeFolder;
    // Looks in the program's own folder and up to three above it: from build/tests/audio it tries
    // that, then build/tests, then build, where the note lies.
    for (int i = 0; i < kLevels && !dir.empty(); ++i) {
        std::ifstream note(dir / "frostleaf-source-content");
        std::string line;
        if (note && std::getline(note, line) && !line.empty()) return line;
        // The parent of the file system's root is the root itself, so without this the same folder
        // would be searched again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

std::string FindContentRoot() {
    ContentSearch search = Assets::FindContent("");
    return search.root;
}

std::string& Root() {
    // The search runs once, at the first call. The reference lets SetContentRoot replace the
    // result.
    static std::string root = FindContentRoot();
    return root;
}

}  // namespace

ContentSearch Assets::FindContent(const std::string& flagDir) {
    ContentSearch search;
    // The first folder with content wins: once the root is set, later candidates are neither
    // checked nor listed in `tried`. An empty path means the place does not exist for this run and
    // is left out of the list as well.
    auto consider = [&](const fs::path& dir, const std::string& why) {
        if (!search.root.empty() || dir.empty()) return;
        search.tried.push_back(dir.string() + " (" + why + ")");
        // Normalising folds the "..": /usr/bin/../share/frostleaf/content becomes
        // /usr/share/frostleaf/content.
        if (HasContent(dir)) search.root = dir.lexically_normal().string();
    };
    if (!flagDir.empty()) {
        // Asked for by name: that folder or nothing.
        consider(flagDir, "--content-dir");
        return search;
    }
    // A variable set to nothing counts as not set. Unlike the flag, a wrong folder here gives a
    // warning and the search goes on.
    if (const char* env = std::getenv("FROSTLEAF_CONTENT"); env && *env) {
        consider(env, "$FROSTLEAF_CONTENT");
        if (search.root.empty())
            Log::Warning(std::string("CONTENT: $FROSTLEAF_CONTENT names ") + env +
                         ", which holds no game content (no build.json); looking further");
    }
    fs::path exe = ExecutableFolder();
#ifndef FROSTLEAF_INSTALLED_CONTENT
// Relative to the executable's folder; a build may define another place.
#define FROSTLEAF_INSTALLED_CONTENT "../share/frostleaf/content"
#endif
    if (!exe.empty()) consider(exe / FROSTLEAF_INSTALLED_CONTENT, "beside the executable");
    if (!exe.empty()) consider(SourceTreeContent(exe), "source tree of this build");
    return search;
}

// On failure the current root and the cache stay as they were, and `error`, which may be null,
// receives the places that were searched.
bool Assets::UseContent(const std::string& flagDir, std::string* error) {
    ContentSearch search = FindContent(flagDir);
    if (search.root.empty()) {
        if (error) {
            *error = "no game content found (a folder with build.json); looked in:";
            for (const std::string& place : search.tried) *error += "\n  " + place;
            if (search.tried.empty()) *error += " nowhere (no --content-dir, $FROSTLEAF_CONTENT or install folder)";
        }
        return false;
    }
    SetContentRoot(search.root);
    return true;
}

void Assets::SetContentRoot(const std::string& dir) {
    Root() = dir;
    // Cached assets came from the old folder and would otherwise be handed out for the same names
    // in the new one.
    ClearCache();
}

const std::string& Assets::ContentRoot() { return Root(); }

std::string Assets::Path(const std::string& relative) { return (fs::path(Root()) / relative).string(); }

bool Assets::Exists(const std::string& relative) {
    std::error_code ec;
    return fs::is_regular_file(Path(relative), ec);
}

std::string Assets::ReadText(const std::string& relative) {
    std::string path = Path(relative);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot open file");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Assets::ReadRecordFile(const std::string& relative,
                            const std::function<void(const Json&, LoadContext&)>& read) {
    Json j = ReadJson(relative);
    LoadContext ctx;
    ctx.file = Path(relative);
    read(j, ctx);
    // Runs after `read` has gone through the whole file; if `read` throws, no fixup runs.
    ctx.RunFixups();
}

// One pass over the bytes that checks limits before the parser builds a tree; an empty result
// means none was passed. It does not judge syntax: stray closing brackets and unclosed texts are
// left for the parser to report.
std::string JsonShapeProblem(std::string_view text) {
    std::vector<size_t> entries;  // commas seen in each open list or object
    bool inString = false;
    size_t stringStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (i - stringStart > kMaxJsonString)
                    return "a text of " + std::to_string(i - stringStart) + " bytes at byte " + std::to_string(stringStart) +
                           " (at most " + std::to_string(kMaxJsonString) + ")";
            }
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                stringStart = i;
                break;
            case '[':
            case '{':
                // Tested before the push, so exactly kMaxJsonDepth open levels are allowed and the
                // next one fails.
                if (entries.size() >= kMaxJsonDepth)
                    return "nested deeper than " + std::to_string(kMaxJsonDepth) + " lists and objects at byte " + std::to_string(i);
                entries.push_back(0);
                break;
            case ']':
            case '}':
                if (!entries.empty()) entries.pop_back();
                break;
            case ',':
                // Commas are one fewer than entries. Were the limit 3, [1,2,3] has two commas and
                // passes, while the third comma announces a fourth entry and fails.
                if (!entries.empty() && ++entries.back() >= kMaxJsonEntries)
                    return "a list or object of more than " + std::to_string(kMaxJsonEntries) + " entries at byte " + std::to_string(i);
                break;
            default:
                break;
        }
    }
    return "";
}

Json Assets::ParseJsonText(const std::string& text, const std::string& path) {
    if (text.size() > kMaxJsonFileBytes)
        throw LoadError(path + ": " + std::to_string(text.size()) + " bytes, more than the " +
                        std::to_string(kMaxJsonFileBytes >> 20) + " MiB a content file may have");
    // Comes before the parse on purpose: a file over the limits is turned away without a tree
    // being built. Parser errors become LoadError below, so callers meet one kind of error, with
    // the path in it.
    if (std::string problem = JsonShapeProblem(text); !problem.empty()) throw LoadError(path + ": not valid JSON: " + problem);
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        throw LoadError(path + ": not valid JSON: " + e.what());
    }
}

namespace {

// Content JSON parsed on a worker at start-up (Assets::ReadAheadJson), by path; a load takes
// its file out (a file changed since it was read is read again), the rest go once the first
// scene stands.
struct ParsedAhead {
    Json json;
    std::string error;  // why the file did not load, as its load would have said it
    fs::file_time_type written;
    uintmax_t size = 0;
};

// A key in `planned` tells a load that waiting for the worker is worthwhile, and erasing it claims
// the file for that load. `files` may lack a planned key, and the load then reads from disk.
struct JsonAhead {
    ReadAhead worker;
    std::mutex lock;  // over the two below: loads come from other workers too (a sprite atlas)
    std::set<std::string> planned;             // the files the worker reads
    std::map<std::string, ParsedAhead> files;  // filled when the worker is done
};

JsonAhead& Ahead() {
    static JsonAhead ahead;
    return ahead;
}

// Different spellings of a path, such as a/./b.json and a/b.json, must meet under one key. This
// works on the text alone and does not resolve links.
std::string AheadKey(const std::string& path) { return fs::path(path).lexically_normal().string(); }

// A file that can no longer be examined counts as changed, so the fresh read reports what is wrong
// with it.
bool Unchanged(const std::string& path, const ParsedAhead& p) {
    std::error_code ec, ec2;
    fs::file_time_type written = fs::last_write_time(path, ec);
    uintmax_t size = fs::file_size(path, ec2);
    return !ec && !ec2 && written == p.written && size == p.size;
}

// Hands out a file's parsed tree at most once; nullopt tells the caller to read the file itself. A
// second load of the same file therefore goes to disk.
std::optional<Json> TakeParsedAhead(const std::string& path) {
    JsonAhead& ahead = Ahead();
    const std::string key = AheadKey(path);
    {
        std::lock_guard<std::mutex> hold(ahead.lock);
        if (!ahead.planned.count(key)) return std::nullopt;  // not one of them: no wait
    }
    // The lock must be free here: the worker takes it to deliver its results, and waiting with it
    // held would never end.
    ahead.worker.Wait();
    ParsedAhead parsed;
    {
        std::lock_guard<std::mutex> hold(ahead.lock);
        if (!ahead.planned.erase(key)) return std::nullopt;  // another load took it meanwhile
        auto it = ahead.files.find(key);
        if (it == ahead.files.end()) return std::nullopt;
        parsed = std::move(it->second);
        ahead.files.erase(it);
    }
    // Checked before the stored error, so a file mended since the worker read it is read again
    // instead of failing with the old message.
    if (!Unchanged(path, parsed)) return std::nullopt;
    if (!parsed.error.empty()) throw LoadError(parsed.error);
    return std::move(parsed.json);
}

}  // namespace

void Assets::ReadAheadJson(const std::vector<std::string>& folders) {
    // Ends an earlier run first; its worker could otherwise deliver old results into the new plan.
    FinishReadAhead();
    JsonAhead& ahead = Ahead();
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        std::error_code ec;
        // Takes the .json files directly in the folder, not in subfolders. A folder that cannot be
        // opened adds nothing.
        for (auto& entry : fs::directory_iterator(Path(folder), ec))
            if (entry.is_regular_file(ec) && entry.path().extension() == ".json") paths.push_back(entry.path().string());
    }
    {
        std::lock_guard<std::mutex> hold(ahead.lock);
        // Planned before the worker starts: a load that comes at once then waits for the result
        // instead of parsing the same file a second time.
        for (const std::string& path : paths) ahead.planned.insert(AheadKey(path));
    }
    // `paths` is copied because this function returns while the worker still runs; `ahead` is a
    // static and outlives the call.
    bool started = ahead.worker.Start([&ahead, paths] {
        std::map<std::string, ParsedAhead> files;
        for (const std::string& path : paths) {
            ParsedAhead p;  // the time and size first: a file written after them is read again
            std::error_code ec1, ec2;
            p.written = fs::last_write_time(path, ec1);
            p.size = fs::file_size(path, ec2);
            if (ec1 || ec2) continue;
            try {
                // Not ReadJsonFile: that would find the file planned and wait for this very
                // worker.
                p.json = ReadJsonFileNow(path);
            } catch (const LoadError& e) {
                p.error = e.what();
            }
            files[AheadKey(path)] = std::move(p);
        }
        {
            std::lock_guard<std::mutex> hold(ahead.lock);
            // Delivered in one move after the last file, so the lock is held briefly and loads see
            // all results or none.
            ahead.files = std::move(files);
        }
        StartupTrace::Mark("json: content parsed ahead (worker)");
    });
    if (!started) {  // each load reads its file itself
        std::lock_guard<std::mutex> hold(ahead.lock);
        ahead.planned.clear();
    }
}

void Assets::FinishReadAhead() {
    JsonAhead& ahead = Ahead();
    try {
        // Without the wait the worker could fill `files` after the clearing below. Its failure is
        // logged, not passed on, since a load can still read from disk.
        ahead.worker.Wait();
    } catch (const std::exception& e) {
        Log::Error(std::string("ASSETS reading ahead failed: ") + e.what());
    }
    std::lock_guard<std::mutex> hold(ahead.lock);
    ahead.planned.clear();
    ahead.files.clear();
}

Json Assets::ReadJsonFile(const std::string& path) {
    if (std::optional<Json> parsed = TakeParsedAhead(path)) return std::move(*parsed);
    return ReadJsonFileNow(path);
}

Json Assets::ReadJsonFileNow(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path + ": cannot open file");
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    // Refused by its size before any of it is read into memory. ParseJsonText checks the text
    // again, which covers a file whose size could not be told.
    if (!ec && size > kMaxJsonFileBytes)
        throw LoadError(path + ": " + std::to_string(size) + " bytes, more than the " +
                        std::to_string(kMaxJsonFileBytes >> 20) + " MiB a content file may have");
    std::string text;
    if (!ec) text.reserve(static_cast<size_t>(size));
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return ParseJsonText(text, path);
}

Json Assets::ReadJson(const std::string& relative) { return ReadJsonFile(Path(relative)); }

// The type is part of the key, so one name can stand for several kinds of asset. A
// shared_ptr<void> still destroys its object as the type it was made with.
std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Assets::Cache() {
    static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    return cache;
}

// ---- project settings --------------------------------------------------------------------

namespace {
struct SettingsState {
    bool loaded = false;
    Json json = Json::object();
};
SettingsState& Settings() {
    static SettingsState s;
    return s;
}
}  // namespace

const Json& ProjectSettings::Get() {
    SettingsState& s = Settings();
    if (!s.loaded) {
        // Set before the reading, so a broken project.json is reported once and the settings stay
        // an empty object.
        s.loaded = true;
        if (Assets::Exists("project.json")) {
            try {
                s.json = Assets::ReadJson("project.json");
            } catch (const LoadError& e) {
                Log::Error(e.what());
                s.json = Json::object();
            }
        }
        ApplyLayers();
    }
    return s.json;
}

void ProjectSettings::Set(Json settings) {
    // Marks the settings as loaded, or the next Get would read project.json over them.
    Settings().loaded = true;
    Settings().json = std::move(settings);
    ApplyLayers();
}

void ProjectSettings::ApplyLayers() {
    const Json& j = Settings().json;
    // Without a "layers" entry the current names stay. With one, even of a wrong kind, they go
    // back to the defaults first, so no name from earlier settings is left over.
    if (!j.contains("layers")) return;
    const Json& layers = j["layers"];
    Layers::ResetToDefaults();
    if (layers.is_array()) {
        // In a list the position is the layer number, and entries that are not text keep their
        // place: ["ground", null, "water"] names layers 0 and 2. In an object the number is the
        // value, as in {"water": 4}.
        for (size_t i = 0; i < layers.size() && i < 32; ++i)
            if (layers[i].is_string()) Layers::SetName(static_cast<int>(i), layers[i].get<std::string>());
    } else if (layers.is_object()) {
        for (auto it = layers.begin(); it != layers.end(); ++it)
            if (it->is_number_integer()) Layers::SetName(it->get<int>(), it.key());
    }
}

}  // namespace fl
