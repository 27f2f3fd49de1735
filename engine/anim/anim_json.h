// Shared by the clip and controller readers: unknown-field checks and the cached loading
// of content/anim/<folder>/NAME.json.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/registry.h"

namespace fl {

// Calls fail("<at>.<key>", "unknown field") (just "<key>" when `at` is empty) for a key of
// the object `j` that is not in `known`.
inline void CheckKnownKeys(const Json& j, std::initializer_list<const char*> known, const std::string& at,
                           const std::function<void(const std::string&, const std::string&)>& fail) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) fail(at.empty() ? it.key() : at + "." + it.key(), "unknown field");
    }
}

// Reads `relative` + NAME.json through T::FromJson once; later loads share the result.
template <class T>
std::shared_ptr<T> LoadAnimAsset(const std::string& relative, const std::string& name) {
    if (auto cached = Assets::Cached<T>(name)) return cached;
    std::string rel = relative + name + ".json";
    auto asset = T::FromJson(name, Assets::ReadJson(rel), Assets::Path(rel));
    Assets::Store<T>(name, asset);
    return asset;
}

}  // namespace fl
