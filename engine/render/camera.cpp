/*
 * Keeps a process-wide list of the enabled cameras and picks from it the one that draws a given
 * world. A camera joins on enable and leaves on disable, and again on destruction so the list
 * never holds a dangling pointer. What it sees follows from its entity's position, its zoom and a
 * screen size shared by all cameras.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/render/component_list.h"

namespace fl {

namespace {
ComponentList<Camera>& Cameras() {
    static ComponentList<Camera> list;
    return list;
}
}  // namespace

FL_DESCRIBE(Camera) {
    type.Field("zoom", &Camera::zoom).Field("backgroundColor", &Camera::backgroundColor).Field("depth", &Camera::depth);
}

Camera::~Camera() { Cameras().Remove(this); }

void Camera::OnEnable() { Cameras().Add(this); }

void Camera::OnDisable() { Cameras().Remove(this); }

void Camera::SetZoom(float value) {
    // Written as a negation so that NaN is refused too; the old zoom then stays.
    if (!(value > 0.0f)) {
        Log::Warning("Camera zoom must be positive, got " + std::to_string(value) + " on " + GetEntity()->Name());
        return;
    }
    zoom = value;
}

Vec2 Camera::Center() const { return GetEntity()->Position().xy(); }

Vec2 Camera::ViewHalfSize(float z) {
    // At 480x270 and zoom 2 this gives 30 x 16.875 units times 0.25, so 7.5 x 4.21875.
    return Vec2{screenWidth / kPixelsPerUnit, screenHeight / kPixelsPerUnit} * (0.5f / z);
}

void Camera::SetScreenSize(int width, int height) {
    // Never smaller than the screen the levels and menus are laid out for.
    screenWidth = std::max(width, static_cast<int>(kVirtualWidth));
    screenHeight = std::max(height, static_cast<int>(kVirtualHeight));
}

Box Camera::ViewBox() const { return Box{Center(), ViewHalfSize(zoom)}; }

const std::vector<Camera*>& Camera::ActiveCameras() { return Cameras().Items(); }

Camera* Camera::Main(const World* world) {
    Camera* best = nullptr;
    for (Camera* c : Cameras().Items()) {
        if (c->GetWorld() != world || !c->IsActiveAndEnabled()) continue;
        // On a full tie the camera enabled first stays.
        if (!best || c->depth > best->depth ||
            (c->depth == best->depth && c->GetEntity()->CompareTag("MainCamera") && !best->GetEntity()->CompareTag("MainCamera")))
            best = c;
    }
    return best;
}

}  // namespace fl
