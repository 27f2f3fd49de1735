// LevelProperties: the custom properties of a level's map (its tile library, music, ...)
// on the level's root entity, where the game's level code reads them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/tilemap/custom_properties.h"

namespace fl {

class World;

class LevelProperties : public Component {
    FL_COMPONENT(LevelProperties)
public:
    // The properties of the loaded level in `world` (the current world by default), or null.
    static LevelProperties* Of(const World* world = nullptr);

    const std::string& SceneName() const { return sceneName; }
    const std::string& File() const { return file; }
    const Json& Properties() const { return properties; }
    bool Has(const std::string& key) const { return properties.contains(key); }
    const Json* Get(const std::string& key) const { return props::Find(properties, key); }
    std::string GetString(const std::string& key, const std::string& fallback = "") const {
        return props::String(properties, key, fallback);
    }
    int GetInt(const std::string& key, int fallback = 0) const { return props::Int(properties, key, fallback); }
    float GetFloat(const std::string& key, float fallback = 0) const { return props::Float(properties, key, fallback); }
    bool GetBool(const std::string& key, bool fallback = false) const { return props::Bool(properties, key, fallback); }
    // Enum properties by name ("SWAMP") or number.
    template <class E>
    E GetEnum(const std::string& key, E fallback) const {
        return props::Enum(properties, key, fallback);
    }
    bool HasBackgroundColor() const { return hasBackground; }
    Color BackgroundColor() const { return background; }

    void Set(const std::string& key, Json value) { properties[key] = std::move(value); }
    void SetSource(std::string scene, std::string path) {
        sceneName = std::move(scene);
        file = std::move(path);
    }
    void SetBackgroundColor(Color c) {
        background = c;
        hasBackground = true;
    }

private:
    std::string sceneName;
    std::string file;
    Json properties = Json::object();
    Color background;
    bool hasBackground = false;
};

}  // namespace fl
