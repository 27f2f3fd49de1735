#include "engine/tilemap/level_properties.h"

#include "engine/core/world.h"

namespace fl {

FL_DESCRIBE(LevelProperties) {}

LevelProperties* LevelProperties::Of(const World* world) {
    if (!world) world = World::Current();
    return world ? world->FindObjectOfType<LevelProperties>(true) : nullptr;
}

const Json* LevelProperties::Get(const std::string& key) const {
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : &*it;
}

std::string LevelProperties::GetString(const std::string& key, const std::string& fallback) const {
    const Json* j = Get(key);
    return j && j->is_string() ? j->get<std::string>() : fallback;
}

int LevelProperties::GetInt(const std::string& key, int fallback) const {
    const Json* j = Get(key);
    return j && j->is_number() ? j->get<int>() : fallback;
}

float LevelProperties::GetFloat(const std::string& key, float fallback) const {
    const Json* j = Get(key);
    return j && j->is_number() ? j->get<float>() : fallback;
}

bool LevelProperties::GetBool(const std::string& key, bool fallback) const {
    const Json* j = Get(key);
    return j && j->is_boolean() ? j->get<bool>() : fallback;
}

}  // namespace fl
