// Reading custom properties kept as a JSON object of name → value (tiles, levels): a
// missing entry or one of the wrong type gives the fallback.
#pragma once

#include <string>

#include "engine/core/json_number.h"
#include "engine/core/registry.h"

namespace fl::props {

inline const Json* Find(const Json& properties, const std::string& key) {
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : &*it;
}

inline std::string String(const Json& properties, const std::string& key, const std::string& fallback) {
    const Json* j = Find(properties, key);
    return j && j->is_string() ? j->get<std::string>() : fallback;
}

inline int Int(const Json& properties, const std::string& key, int fallback) {
    const Json* j = Find(properties, key);
    int v = fallback;
    return j && JsonInt(*j, v) ? v : fallback;
}

inline float Float(const Json& properties, const std::string& key, float fallback) {
    const Json* j = Find(properties, key);
    float v = fallback;
    return j && JsonFloat(*j, v) ? v : fallback;
}

inline bool Bool(const Json& properties, const std::string& key, bool fallback) {
    const Json* j = Find(properties, key);
    return j && j->is_boolean() ? j->get<bool>() : fallback;
}

// An enum by name ("SWAMP") or by number.
template <class E>
E Enum(const Json& properties, const std::string& key, E fallback) {
    const Json* j = Find(properties, key);
    if (!j) return fallback;
    if (int v = 0; j->is_number_integer() && JsonInt(*j, v)) return static_cast<E>(v);
    E out = fallback;
    if constexpr (HasEnumNames<E>::value)
        if (j->is_string() && EnumFromString(j->get<std::string>(), out)) return out;
    return fallback;
}

}  // namespace fl::props
