// Reading custom properties kept as a JSON object of name → value (tiles, levels): a
// missing entry or one of the wrong type gives the fallback.
#pragma once

#include <string>

#include "engine/core/registry.h"

namespace fl::props {

const Json* Find(const Json& properties, const std::string& key);
std::string String(const Json& properties, const std::string& key, const std::string& fallback);
int Int(const Json& properties, const std::string& key, int fallback);
float Float(const Json& properties, const std::string& key, float fallback);
bool Bool(const Json& properties, const std::string& key, bool fallback);

// An enum by name ("SWAMP") or by number.
template <class E>
E Enum(const Json& properties, const std::string& key, E fallback) {
    const Json* j = Find(properties, key);
    if (!j) return fallback;
    if (int v = 0; JsonIntegerInt(*j, v)) return static_cast<E>(v);
    E out = fallback;
    if constexpr (HasEnumNames<E>::value)
        if (JsonIsString(*j) && EnumFromString(JsonString(*j), out)) return out;
    return fallback;
}

}  // namespace fl::props
