/*
 * Starts sound events for an entity, either as a one-shot at a point or as an attached instance
 * with parameters. Both calls drop an empty name and, if asked, an entity that IsVisible() finds
 * off screen, before the audio engine is touched.
 */
#include "game/units/unit_sfx.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/tilemap/tilemap.h"

namespace frost {

FL_DESCRIBE(UnitSFX) {}

// A renderer decides alone, even beside a tilemap. With neither a renderer nor an active tilemap
// the answer is false, so sounds limited to visible entities stay silent.
bool UnitSFX::IsVisible() const {
    if (const fl::Renderer* renderer = GetEntity()->GetComponent<fl::Renderer>()) return renderer->IsVisible();
    // Breakable ground sounds from its tilemap: on screen when a camera sees any of its cells.
    const fl::Tilemap* tilemap = GetEntity()->GetComponent<fl::Tilemap>();
    fl::Vec3Int lo, hi;
    if (!tilemap || !tilemap->IsActiveAndEnabled() || !tilemap->CellBounds(lo, hi)) return false;
    // The upper cell is included in the bounds, so one is added to reach its far edge: cells 0 to
    // 3 of size 1 span 0 to 4, giving centre 2 and half size 2.
    fl::Vec3 a = tilemap->CellToWorld(lo), b = tilemap->CellToWorld(hi + fl::Vec3Int{1, 1, 0});
    fl::Box cells{{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f}, {std::fabs(b.x - a.x) * 0.5f, std::fabs(b.y - a.y) * 0.5f}};
    for (fl::Camera* c : fl::Camera::ActiveCameras())
        if (c->GetWorld() == GetWorld() && c->IsActiveAndEnabled() && c->ViewBox().Overlaps(cells)) return true;
    return false;
}

void UnitSFX::PlaySFX(const std::string& eventName, bool playOnlyIfVisible) {
    // An empty authored sound means silence.
    if (eventName.empty() || (playOnlyIfVisible && !IsVisible())) return;
    fl::Audio::PlayOneShot(eventName, GetEntity()->Position());
}

void UnitSFX::PlaySFX(const std::string& eventName, const std::vector<std::string>& parameters,
                      const std::vector<float>& values, bool playOnlyIfVisible) {
    if (eventName.empty() || (playOnlyIfVisible && !IsVisible())) return;
    fl::EventInstance instance = fl::Audio::CreateInstance(eventName);
    instance.AttachTo(GetEntity());
    if (values.size() < parameters.size())
        fl::Log::Warning("UnitSFX on " + GetEntity()->Name() + ": " + std::to_string(parameters.size()) +
                         " parameters but " + std::to_string(values.size()) + " values for " + eventName +
                         "; the parameters without a value are left as they are");
    // Stops at the shorter list; surplus values are ignored without a warning.
    for (size_t i = 0; i < parameters.size() && i < values.size(); ++i)
        instance.SetParameter(parameters[i], values[i]);
    // Started after the parameters are set, so the sound begins with them.
    instance.Start();
    instance.Release();  // freed by the audio engine once it has finished
}

}  // namespace frost
