// What the files of PhysicsWorld share and nobody else needs: the Box2D hooks, the
// index the queries search, and the way back from a fixture to its collider.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_grid.h"

namespace fl {

inline Collider* ColliderOf(const b2Fixture* f) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

// Queries find fixtures in an index of their own, apart from Box2D's broad phase (which
// the simulation owns and whose shape must not change), one part per layer, so a probe
// looks only at the layers it asks for: one at a unit's feet does not wander through the
// other units. Fixtures on static bodies, which rarely move, are filed in a grid, so a
// probe costs the same on a small map and a large one; those on moving bodies are in a
// dynamic tree of fat boxes, refreshed after each step.
struct PhysicsWorld::QueryIndex {
    struct Tree {  // one layer of one kind of body
        bool moving = false;
        b2DynamicTree tree;  // moving bodies
        QueryGrid grid;      // static ones
        std::vector<Candidate> leaves;  // by proxy id
        int proxies = 0;
        int Create(const b2AABB& box) { return moving ? tree.CreateProxy(box, nullptr) : grid.Add(box); }
        void Destroy(int id) {
            if (moving) tree.DestroyProxy(id);
            else grid.Remove(id);
        }
        void Move(int id, const b2AABB& box, b2Vec2 moved) {
            if (moving) tree.MoveProxy(id, box, moved);
            else grid.Move(id, box);
        }
        // f(id) for each proxy whose box touches `box`.
        template <class F>
        void Query(const b2AABB& box, F&& f) {
            if (!moving) return grid.Query(box, f);
            struct Callback {
                F* f;
                bool QueryCallback(int32 id) {
                    (*f)(id);
                    return true;
                }
            } callback{&f};
            tree.Query(&callback, box);
        }
    };
    static constexpr int kLayers = 32;
    Tree trees[2 * kLayers];        // kind * kLayers + layer; kind 0: static bodies, 1: moving ones
    uint32_t occupied[2] = {0, 0};  // by kind: layers that hold a proxy
    QueryGrid outlineGrid;                  // static colliders with solid outlines, by box
    std::vector<Collider*> outlineOwners;   // by id in outlineGrid
    std::vector<Collider*> movingOutlined;  // the same on moving bodies, checked one by one
    std::vector<Candidate> candidates;
    std::vector<Collider*> outlined;
    std::vector<int> hitOrders;
    std::vector<std::pair<float, Collider*>> nearest;
    std::vector<Collider*> stale[kLayers];  // by layer: moved colliders of the moving trees

    QueryIndex() {
        for (int layer = 0; layer < kLayers; ++layer) trees[kLayers + layer].moving = true;
    }
};

// ---- Box2D callbacks ------------------------------------------------------------------

class PhysicsWorld::Filter : public b2ContactFilter {
public:
    explicit Filter(PhysicsWorld& p) : physics(p) {}
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider* a = ColliderOf(fa);
        Collider* b = ColliderOf(fb);
        if (!a || !b) return true;
        if (!physics.matrix.Collides(a->GetEntity()->Layer(), b->GetEntity()->Layer())) return false;
        return !physics.IsIgnored(a, b);
    }

private:
    PhysicsWorld& physics;
};

class PhysicsWorld::Listener : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld& p) : physics(p) {}
    void BeginContact(b2Contact* c) override {
        // Solid contacts are counted in PreSolve, once we know they are not disabled.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) physics.OnContactBegin(c);
    }
    void EndContact(b2Contact* c) override { physics.OnContactEnd(c); }
    void PreSolve(b2Contact* c, const b2Manifold*) override { physics.OnPreSolve(c); }

private:
    PhysicsWorld& physics;
};

}  // namespace fl
