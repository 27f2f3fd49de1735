/*
 * Typed reads from a JSON object that give the fallback instead of failing when an entry is
 * missing or has the wrong type.
 */
#include "engine/tilemap/custom_properties.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_number.h"

namespace fl::props {

// The pointer leads into properties itself, so it must not outlive that object or the entry.
const Json* Find(const Json& properties, const std::string& key) {
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : &*it;
}

std::string String(const Json& properties, const std::string& key, const std::string& fallback) {
    const Json* j = Find(properties, key);
    return j && j->is_string() ? j->get<std::string>() : fallback;
}

int Int(const Json& properties, const std::string& key, int fallback) {
    const Json* j = Find(properties, key);
    int v = fallback;
    return j && JsonInt(*j, v) ? v : fallback;
}

float Float(const Json& properties, const std::string& key, float fallback) {
    const Json* j = Find(properties, key);
    float v = fallback;
    return j && JsonFloat(*j, v) ? v : fallback;
}

// Strict about the type: a number 1 or a string "true" gives the fallback.
bool Bool(const Json& properties, const std::string& key, bool fallback) {
    const Json* j = Find(properties, key);
    return j && j->is_boolean() ? j->get<bool>() : fallback;
}

}  // namespace fl::props
