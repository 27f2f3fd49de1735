// The scene both physics benchmarks measure: N unit boxes drifting without gravity inside a
// walled room, bouncing off the walls and each other, built once through raw Box2D and once
// through our physics layer with the same bodies.
#pragma once

#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/physics.h"

namespace bench {

constexpr float kDt = 0.02f;
const fl::Vec2 kBoxHalf{0.5f, 0.5f};

struct Layout {
    int side;       // boxes per row
    float spacing;  // between centres
    float room;     // half size of the room
};

inline Layout LayoutFor(int n) {
    Layout l;
    l.side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    l.spacing = 2.0f;
    l.room = l.side * l.spacing * 0.5f + 2;
    return l;
}
inline fl::Vec2 StartOf(int i, const Layout& l) {
    return {(i % l.side) * l.spacing - l.room + 2, (i / l.side) * l.spacing - l.room + 2};
}
inline fl::Vec2 VelocityOf(int i) { return {std::cos(i * 1.7f) * 3, std::sin(i * 1.7f) * 3}; }

// The room's four walls, one unit thick, just outside its half size. Solid boxes hold the
// boxes from either side and are the same shapes in both scenes (a chain loop would face
// one way only, and our queries would count the inside of an outline as solid).
inline std::vector<fl::Box> WallsOf(const Layout& l) {
    float r = l.room, t = 0.5f;
    return {fl::Box{{0, -r - t}, {r + 2 * t, t}}, fl::Box{{0, r + t}, {r + 2 * t, t}},
            fl::Box{{-r - t, 0}, {t, r + 2 * t}}, fl::Box{{r + t, 0}, {t, r + 2 * t}}};
}

// Raw Box2D: the walls on one static body and the boxes; returns the boxes in order.
inline std::vector<b2Body*> BuildRawBoxes(b2World& world, int n) {
    Layout l = LayoutFor(n);
    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    for (const fl::Box& w : WallsOf(l)) {
        b2PolygonShape wall;
        wall.SetAsBox(w.half.x, w.half.y, {w.center.x, w.center.y}, 0);
        wall.m_radius = 0;
        walls->CreateFixture(&wall, 0);
    }
    b2PolygonShape box;
    box.SetAsBox(kBoxHalf.x, kBoxHalf.y);
    box.m_radius = 0;
    std::vector<b2Body*> bodies;
    for (int i = 0; i < n; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        fl::Vec2 p = StartOf(i, l), v = VelocityOf(i);
        def.position = {p.x, p.y};
        def.linearVelocity = {v.x, v.y};
        b2FixtureDef fd;
        fd.shape = &box;
        fd.density = 1;
        fd.friction = 0;
        fd.restitution = 1;
        b2Body* b = world.CreateBody(&def);
        b->CreateFixture(&fd);
        bodies.push_back(b);
    }
    return bodies;
}

// Our layer: a physics world with no gravity, the walls as one shape collider and the boxes as
// entities with a body and a box collider; returns the physics system and fills `boxes`.
inline fl::PhysicsWorld* BuildOurBoxes(fl::World& world, int n, std::vector<fl::Entity*>* boxes = nullptr) {
    Layout l = LayoutFor(n);
    fl::PhysicsSettings settings;
    settings.gravity = {0, 0};
    auto* physics = world.AddSystem<fl::PhysicsWorld>(world, settings);
    auto bouncy = std::make_shared<fl::PhysicsMaterial>();
    bouncy->friction = 0;
    bouncy->bounciness = 1;
    auto* room = world.CreateEntity("Room")->AddComponent<fl::ShapeCollider>();
    fl::ShapeSet walls;
    walls.boxes = WallsOf(l);
    room->SetShapes(walls);
    for (int i = 0; i < n; ++i) {
        fl::Entity* e = world.CreateEntity("Box");
        fl::Vec2 p = StartOf(i, l);
        e->SetPosition({p.x, p.y, 0});
        auto* body = e->AddComponent<fl::Body>();
        body->SetMass(0);  // density 1, as in the raw scene
        body->SetMaterial(bouncy);
        body->SetVelocity(VelocityOf(i));
        e->AddComponent<fl::BoxCollider>();
        if (boxes) boxes->push_back(e);
    }
    physics->Sync();
    return physics;
}

}  // namespace bench
