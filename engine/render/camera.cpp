#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/entity.h"
#include "engine/core/log.h"

namespace fl {

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> list;
    return list;
}
void Forget(Camera* c) {
    auto& list = Cameras();
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}
}  // namespace

FL_DESCRIBE(Camera) {
    type.Field("zoom", &Camera::zoom).Field("backgroundColor", &Camera::backgroundColor).Field("depth", &Camera::depth);
}

Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
    if (std::find(Cameras().begin(), Cameras().end(), this) == Cameras().end()) Cameras().push_back(this);
}

void Camera::OnDisable() { Forget(this); }

void Camera::SetZoom(float value) {
    if (!(value > 0.0f)) {
        Log::Warning("Camera zoom must be positive, got " + std::to_string(value) + " on " + GetEntity()->Name());
        return;
    }
    zoom = value;
}

Vec2 Camera::Center() const { return GetEntity()->Position().xy(); }

Vec2 Camera::ViewHalfSize(float z) {
    return Vec2{kVirtualWidth / kPixelsPerUnit, kVirtualHeight / kPixelsPerUnit} * (0.5f / z);
}

Box Camera::ViewBox() const { return Box{Center(), ViewHalfSize(zoom)}; }

const std::vector<Camera*>& Camera::ActiveCameras() { return Cameras(); }

Camera* Camera::Main(const World* world) {
    Camera* best = nullptr;
    for (Camera* c : Cameras()) {
        if (c->GetWorld() != world || !c->IsActiveAndEnabled()) continue;
        if (!best || c->depth > best->depth ||
            (c->depth == best->depth && c->GetEntity()->CompareTag("MainCamera") && !best->GetEntity()->CompareTag("MainCamera")))
            best = c;
    }
    return best;
}

}  // namespace fl
