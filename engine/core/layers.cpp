/*
 * Keeps 32 layer names in one table shared by the whole program, where a name's index is both its
 * layer number and its bit position in a mask.
 */
#include "engine/core/layers.h"

#include <array>

namespace fl {
namespace {

std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (Names()[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return Names()[layer];
}

void Layers::SetName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[layer] = name;
}

LayerMask Layers::Mask(std::initializer_list<const char*> names) {
    LayerMask m;
    for (const char* n : names) {
        int l = NameToLayer(n);
        // Names without a layer add no bit.
        if (l >= 0) m.bits |= 1u << l;
    }
    return m;
}

void Layers::ResetToDefaults() {
    for (auto& n : Names()) n.clear();
    Names()[0] = "Default";
}

}  // namespace fl
