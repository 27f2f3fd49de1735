// A static box of solid ground for small test scenes: on the "Ground" layer, centred on
// `center`, `size` wide and high. Floors, walls and ledges of the scenes the enemy tests build.
#pragma once

#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"

namespace testsupport {

inline fl::Entity* GroundBox(fl::World& world, const char* name, fl::Vec2 center, fl::Vec2 size) {
    fl::Entity* e = world.CreateEntity(name);
    e->SetLayer(fl::Layers::NameToLayer("Ground"));
    e->SetPosition({center.x, center.y, 0});
    e->AddComponent<fl::Body>()->SetBodyType(fl::BODYTYPE::STATIC);
    e->AddComponent<fl::BoxCollider>()->SetSize(size);
    return e;
}

}  // namespace testsupport
