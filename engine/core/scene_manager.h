// Scenes: the build list (content/build.json, index 0 the menu scene) and loading.
// A load is performed at the end of the frame; only kept entities survive it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace fl {

class World;

class SceneManager {
public:
    // Builds a scene's entities from a file; returns false (after logging) on failure.
    using Loader = std::function<bool(World& world, const std::string& path, const std::string& sceneName)>;
    // Loaders by file extension (".json" is built in; the tilemap module adds ".tmj").
    static void RegisterLoader(const std::string& extension, Loader loader);

    // Raised after a scene load with the scene's name and build index.
    static Event<const std::string&, int> OnSceneLoaded;

    explicit SceneManager(World& world);

    void SetBuildList(std::vector<std::string> names);
    void LoadBuildList(const std::string& relative = "build.json");
    const std::vector<std::string>& BuildList() const { return buildList; }
    int SceneCount() const { return static_cast<int>(buildList.size()); }
    int BuildIndexOf(const std::string& name) const;  // -1 when not in the list

    // Requests, performed at the end of the frame. False when refused at once.
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    // Loads at once (app start-up and tests).
    bool LoadSceneNow(const std::string& name);
    // True when the name is in the build list and its file exists.
    bool CanLoad(const std::string& name) const;
    std::string ScenePath(const std::string& name) const;  // "" when no file

    const std::string& ActiveSceneName() const { return activeName; }
    int ActiveSceneIndex() const { return activeIndex; }
    bool LoadPending() const { return !pending.empty(); }

    // Called by the frame loop at the end of the frame.
    void PerformPendingLoad();

private:
    World& world;
    std::vector<std::string> buildList;
    std::string activeName;
    int activeIndex = -1;
    std::string pending;
};

}  // namespace fl
