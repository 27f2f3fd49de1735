#include "engine/render/light_2d.h"

#include <algorithm>

namespace fl {

namespace {
std::vector<Light2D*>& Lights() {
    static std::vector<Light2D*> list;
    return list;
}
void Forget(Light2D* l) {
    auto& list = Lights();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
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

Light2D::~Light2D() { Forget(this); }

void Light2D::OnEnable() {
    if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}

void Light2D::OnDisable() { Forget(this); }

const std::vector<Light2D*>& Light2D::Active() { return Lights(); }

}  // namespace fl
