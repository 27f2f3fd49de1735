// Entity layers by name (0..31) and masks of them. The names are a project setting
// (content/project.json, "layers").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace fl {

struct LayerMask {
    uint32_t bits = 0;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t b) : bits(b) {}
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    constexpr bool Empty() const { return bits == 0; }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits | o.bits); }
    constexpr bool operator==(const LayerMask&) const = default;
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Of(int layer) { return LayerMask(1u << layer); }
};

class Layers {
public:
    // -1 when the name is unknown.
    static int NameToLayer(const std::string& name);
    static std::string LayerToName(int layer);
    static void SetName(int layer, const std::string& name);
    static LayerMask Mask(std::initializer_list<const char*> names);
    static void ResetToDefaults();
};

}  // namespace fl
