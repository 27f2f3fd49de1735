// Light2D: a 2D light. Point lights add a round glow of their colour; global lights set
// the level's ambient light. When a world has any light, the scene is first darkened to
// the ambient light and each point light brightens its disc again.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace fl {

enum class LIGHTTYPE { POINT = 0, GLOBAL = 1 };

class Light2D : public Component {
    FL_COMPONENT(Light2D)
public:
    ~Light2D() override;

    LIGHTTYPE lightType = LIGHTTYPE::POINT;
    float intensity = 1.0f;
    Color color{1, 1, 1, 1};
    float radius = 3.0f;        // world units, where the light ends
    float innerRadius = 0.5f;   // full brightness inside this radius

    float Intensity() const { return intensity; }
    void SetIntensity(float value) { intensity = value; }
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }

    // Enabled lights of every world (the render system filters its own).
    static const std::vector<Light2D*>& Active();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace fl

template <>
struct fl::EnumNames<fl::LIGHTTYPE> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"POINT", 0}, {"GLOBAL", 1}}; }
};
