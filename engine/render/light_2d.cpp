/*
 * Keeps the process-wide list of enabled lights behind Active() and describes the light's fields
 * by name. Enabling adds a light; disabling and destruction both remove it, and removing one that
 * is not listed does nothing.
 */
#include "engine/render/light_2d.h"

#include "engine/render/component_list.h"

namespace fl {

namespace {
ComponentList<Light2D>& Lights() {
    static ComponentList<Light2D> list;
    return list;
}
}  // namespace

FL_DESCRIBE(Light2D) {
    type.Field("lightType", &Light2D::lightType)
        .Field("intensity", &Light2D::intensity)
        .Field("color", &Light2D::color)
        .Field("radius", &Light2D::radius)
        .Field("innerRadius", &Light2D::innerRadius)
        .Op("SetIntensity", &Light2D::SetIntensity);
}

Light2D::~Light2D() { Lights().Remove(this); }

void Light2D::OnEnable() { Lights().Add(this); }

void Light2D::OnDisable() { Lights().Remove(this); }

const std::vector<Light2D*>& Light2D::Active() { return Lights().Items(); }

}  // namespace fl
