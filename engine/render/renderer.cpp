/*
 * Keeps the shared list of enabled renderers and the table that turns a sorting layer's name into
 * its draw rank. A renderer joins the list when enabled and leaves it when disabled or destroyed,
 * so its raw pointers stay usable for whoever walks it. The layer table fills itself from the
 * project settings on first access, and the public calls reach it through the same accessor.
 */
#include "engine/render/renderer.h"

#include <set>

#include "engine/core/assets.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/component_list.h"

namespace fl {

namespace {
ComponentList<Renderer>& Renderers() {
    static ComponentList<Renderer> list;
    return list;
}

struct LayerTable {
    bool loaded = false;
    std::vector<std::string> names;
    std::set<std::string> warned;
};
LayerTable& SortingTable() {
    static LayerTable t;
    // The flag is set before the settings are read, so a malformed list is reported once and the
    // four built-in names stay in force.
    if (!t.loaded) {
        t.loaded = true;
        t.names = {"Background", "Default", "Foreground", "UI"};
        const Json& settings = ProjectSettings::Get();
        if (settings.is_object() && settings.contains("render") && settings["render"].contains("sortingLayers")) {
            const Json& list = settings["render"]["sortingLayers"];
            if (list.is_array() && !list.empty()) {
                t.names.clear();
                for (auto& n : list)
                    if (n.is_string()) t.names.push_back(n.get<std::string>());
            } else {
                Log::Error("project.json: render.sortingLayers: expected a list of names");
            }
        }
    }
    return t;
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() { return SortingTable().names; }

int SortingLayers::Rank(const std::string& name) {
    LayerTable& t = SortingTable();
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name) return static_cast<int>(i);
    // The insert succeeds only the first time a name is seen, which keeps a per-frame lookup from
    // flooding the log.
    if (t.warned.insert(name).second) Log::Warning("Unknown sorting layer \"" + name + "\", drawn as Default");
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == "Default") return static_cast<int>(i);
    return 0;
}

void SortingLayers::Set(std::vector<std::string> names) {
    // Going through the accessor marks the table as loaded, so a later first lookup can't
    // overwrite these names with the project's.
    LayerTable& t = SortingTable();
    t.names = std::move(names);
    t.warned.clear();
}

FL_DESCRIBE(Renderer) {
    type.Field("sortingLayer", &Renderer::sortingLayer).Field("orderInLayer", &Renderer::orderInLayer);
}

Renderer::~Renderer() { Renderers().Remove(this); }

void Renderer::OnEnable() { Renderers().Add(this); }

void Renderer::OnDisable() { Renderers().Remove(this); }

const std::vector<Renderer*>& Renderer::Active() { return Renderers().Items(); }

bool Renderer::IsVisible() const {
    // Content is checked before the bounds, since an empty renderer has only a zero-size box.
    // Cameras of other worlds are skipped below because the camera list isn't limited to this
    // world.
    if (!IsActiveAndEnabled() || !HasContent()) return false;
    Box bounds = WorldBounds();
    const World* world = GetWorld();
    for (Camera* c : Camera::ActiveCameras())
        if (c->GetWorld() == world && c->IsActiveAndEnabled() && c->ViewBox().Overlaps(bounds)) return true;
    return false;
}

}  // namespace fl
