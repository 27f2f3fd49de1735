/*
 * Keeps the list of scenes and swaps the world's contents from one scene to another. LoadScene
 * just checks and records a name; PerformPendingLoad later hands it to LoadSceneNow, which empties
 * the world, resets the clock and the random draws and calls the loader chosen by the file's
 * extension. The loaders sit in one map shared by all managers. The JSON one builds the whole file
 * with hooks suspended before it enables the first entity.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace fl {

Event<const std::string&, int> SceneManager::OnSceneLoaded;

namespace {

// Created at first use, so a registration made during static initialisation finds the map ready.
std::map<std::string, SceneManager::Loader>& Loaders() {
    static std::map<std::string, SceneManager::Loader> loaders;
    return loaders;
}

// A JSON scene: {"entities": [entity nodes...]}; references by "/Name" may cross nodes.
bool LoadJsonScene(World& world, const std::string& path, const std::string&) {
    Json j;
    try {
        j = Assets::ReadJsonFile(path);
    } catch (const LoadError& e) {
        Log::Error(e.what());
        return false;
    }
    const Json* list = &j;
    if (j.is_object()) {
        if (!j.contains("entities") || !j["entities"].is_array()) {
            Log::Error(path + ": field \"entities\": expected a list of entities");
            return false;
        }
        list = &j["entities"];
    }
    // Kept entities are roots already; this copy tells them from the ones a failed load must
    // remove.
    std::vector<Entity*> before = world.Roots();
    std::vector<Entity*> roots;
    std::vector<LoadContext> contexts;
    world.SuspendHooks();
    bool ok = true;
    try {
        for (const Json& node : *list) {
            LoadContext ctx;
            ctx.file = path;
            roots.push_back(BuildEntityNode(world, node, nullptr, ctx));
            contexts.push_back(std::move(ctx));
        }
        // The fixups wait until all nodes are built, so the first entity can refer to the last.
        for (auto& ctx : contexts) ctx.RunFixups();
    } catch (const LoadError& e) {
        Log::Error(e.what());
        ok = false;
    }
    world.ResumeHooks();
    if (!ok) {
        // Remove whatever the broken file built, half-built trees included.
        for (Entity* r : world.Roots())
            if (std::find(before.begin(), before.end(), r) == before.end()) world.DestroyImmediate(r);
        return false;
    }
    for (Entity* r : roots) world.CreateAndEnable(r);
    return true;
}

}  // namespace

// The extension is written with its dot and has just one, as LoadSceneNow looks it up by the
// path's last extension. A second registration replaces the first.
void SceneManager::RegisterLoader(const std::string& extension, Loader loader) { Loaders()[extension] = std::move(loader); }

SceneManager::SceneManager(World& w) : world(w) {
    if (!Loaders().count(".json")) RegisterLoader(".json", LoadJsonScene);
}

void SceneManager::SetBuildList(std::vector<std::string> names) { buildList = std::move(names); }

void SceneManager::LoadBuildList(const std::string& relative) {
    try {
        Json j = Assets::ReadJson(relative);
        if (!j.contains("scenes") || !j["scenes"].is_array()) {
            Log::Error(Assets::Path(relative) + ": field \"scenes\": expected a list of scene names");
            return;
        }
        // Collected apart, so a bad entry leaves the current build list as it was.
        std::vector<std::string> names;
        for (auto& s : j["scenes"]) {
            if (!s.is_string()) {
                Log::Error(Assets::Path(relative) + ": field \"scenes\": every entry must be a scene name");
                return;
            }
            names.push_back(s.get<std::string>());
        }
        buildList = std::move(names);
    } catch (const LoadError& e) {
        Log::Error(e.what());
    }
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    auto it = std::find(buildList.begin(), buildList.end(), name);
    return it == buildList.end() ? -1 : static_cast<int>(it - buildList.begin());
}

std::string SceneManager::ScenePath(const std::string& name) const {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return "";
    // The map is sorted by extension: with loaders for both and "a.json" and "a.tmj" present, the
    // .json file wins.
    for (auto& [ext, loader] : Loaders()) {
        std::string rel = "scenes/" + name + ext;
        if (Assets::Exists(rel)) return Assets::Path(rel);
    }
    return "";
}

bool SceneManager::CanLoad(const std::string& name) const { return BuildIndexOf(name) >= 0 && !ScenePath(name).empty(); }

bool SceneManager::LoadScene(const std::string& name) {
    // A refused name leaves an earlier request standing; an accepted one replaces it.
    if (!CanLoad(name)) return false;
    pending = name;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) return false;
    return LoadScene(buildList[buildIndex]);
}

void SceneManager::PerformPendingLoad() {
    if (pending.empty()) return;
    // Taken out before loading, so a LoadScene called while the new scene comes up stays pending
    // for the next call.
    std::string name = std::move(pending);
    pending.clear();
    LoadSceneNow(name);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    std::string path = ScenePath(name);
    if (path.empty()) {
        Log::Error("Scene \"" + name + "\" not found under " + Assets::Path("scenes"));
        return false;
    }
    world.DestroyAllExceptKept();
    // A scene starts at game time 0 with its draws afresh, however long the menus or an
    // earlier level ran and however many draws they took: a level plays the same when
    // started by itself and when reached through the map. Kept routines keep what is left
    // of their waits.
    Time::Clock& clock = Time::Internal();
    // Must come before the clock is zeroed. With the clock at 90, a wait due at 92 moves to 2 and
    // still has 2 seconds to go.
    world.Routines().ShiftGameTime(-clock.gameTime);
    clock.gameTime = 0;
    clock.physicsTime = 0;
    Random::SeedLevel(Random::SeedOf(name));
    activeName = name;
    // -1 for a scene outside the build list, which this call, unlike LoadScene, accepts.
    activeIndex = BuildIndexOf(name);
    std::string ext = std::filesystem::path(path).extension().string();
    bool ok = Loaders()[ext](world, path, name);
    // Raised after a failed load too; listeners get the name and index but not the result.
    OnSceneLoaded.Raise(activeName, activeIndex);
    return ok;
}

}  // namespace fl
