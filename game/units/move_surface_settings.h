// MoveSurfaceSettings: footstep and landing effects of one ground material, authored in
// the table of UnitMovement, and how the material walks: factors on the unit's current top
// speed, acceleration and deceleration while it stands on it (1: as anywhere else). A
// slippery material also carries the unit's speed against its input, so turning round on
// it takes as long as starting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/template.h"
#include "game/shared/shared_types.h"

namespace frost {

struct MoveSurfaceSettings {
    FL_RECORD(MoveSurfaceSettings)

    MATERIALS surfaceTag = MATERIALS::stone;
    std::string stepSFX;
    std::string landSFX;
    std::shared_ptr<fl::Template> landVFX;
    float walkSpeedMultiplexer = 1;
    float walkAcceleration = 1;
    float walkOffAcceleration = 1;
    bool slippery = false;
};

// The first entry whose material name is `material`, else entry 0; null for an empty table.
// Ground entities carry their material as their tag, so the match is by name.
template <class Entry>
const Entry* FindSurfaceEntry(const std::vector<Entry>& table, const std::string& material) {
    if (table.empty()) return nullptr;
    for (const Entry& e : table)
        if (material == MaterialName(e.surfaceTag)) return &e;
    return &table.front();
}

// The entry for exactly `material`, or null: the fallback entry gives a material its sounds,
// never its grip.
template <class Entry>
const Entry* FindExactSurfaceEntry(const std::vector<Entry>& table, const std::string& material) {
    for (const Entry& e : table)
        if (material == MaterialName(e.surfaceTag)) return &e;
    return nullptr;
}

}  // namespace frost
