// UnitCollisions: the questions movement, jumping and tactics ask about the space around
// a unit (ground, platforms, walls, blocks, cliffs). Every answer is a fresh physics query
// sized from the unit's box collider, so probes follow size changes at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"

namespace frost {

class UnitMain;

class UnitCollisions : public fl::Component {
    FL_COMPONENT(UnitCollisions)

public:
    // Ground under the feet; records the ground entity, its material and platform flag.
    // Asked again while nothing the probes see has changed (most units ask once before a
    // physics step and once after the last), the last answer is given again.
    bool IsGrounded();
    // The unit's body is inside the stored platform (passing up through it).
    bool IsPlatformOverlap();
    bool IsTouchingPlatform(fl::Entity* p);
    bool IsTouchingNewPlatform(fl::Entity* p) const { return p != platform; }
    bool WallInFrontX();
    bool BlockInFrontX();
    // Both at once, from one strip: what walking asks every step.
    void WallAndBlockInFrontX(bool& wall, bool& block);
    bool WallInBackX();
    // True when there is no ground just ahead (behind).
    bool CliffInFrontX();
    bool CliffInBackX();
    bool PlatformInBackX();
    fl::RaycastHit StairOnTop();
    fl::RaycastHit WallOnTop();
    bool WallForSlideInFront();
    bool IsWallBetweenTarget(fl::Entity* target);

    fl::Entity* Platform() const { return platform; }
    void SetPlatform(fl::Entity* p) { platform = p; }
    int Direction() const { return direction; }

    UnitMain* uMain = nullptr;
    fl::LayerMask CollisionLayer;
    fl::LayerMask PlatformLayer;
    fl::LayerMask StairsLayer;
    fl::LayerMask BlockLayer;
    float slopeLimit = 60;  // degrees: steepest slope still walked on
    float bounce = 0.3f;    // world units: depth and width of the probes

protected:
    void OnStart() override;

private:
    // The collider's world bounds and the facing, as the probes measure them.
    struct Frame {
        fl::Vec2 c;  // centre of the bounds
        float w = 0, h = 0, r = 0;
        float d = 1;  // facing, +1 right / -1 left
        float W() const { return w + 2 * r; }
        float H() const { return h + 2 * r; }
    };
    // False when the unit lacks its hub, collider, physics or (if needed) its movement:
    // a template error reported at creation, so the probe then finds nothing.
    bool Measure(Frame& f, bool needsFacing);
    bool ProbeGround(const Frame& f);
    bool PlatformOverlap(const Frame& f);  // IsPlatformOverlap for bounds measured already
    float Rise() const;
    bool CliffAt(float side);  // +1 ahead, -1 behind
    bool BoxHits(fl::Vec2 center, fl::Vec2 size, fl::LayerMask mask);
    bool MayPassThrough(const fl::RaycastHit& hit) const;
    fl::RaycastHit TopHit(fl::LayerMask mask);
    fl::PhysicsWorld* Physics();

    fl::PhysicsWorld* physics = nullptr;
    std::vector<fl::RaycastHit> hits;  // reused by the ray probes (none of them nests another)
    fl::Entity* platform = nullptr;
    int direction = 0;
    // What a probe was asked with: the epoch of the layers it looks at, the unit's bounds
    // and facing, its masks and the settings it reads. The same key gives the same answer.
    struct ProbeKey {
        uint64_t epoch = 0;
        fl::Vec2 c;
        float w = 0, h = 0, r = 0, d = 0;
        fl::LayerMask first, second;
        float bounce = 0, slopeLimit = 0;
        bool operator==(const ProbeKey&) const = default;
    };
    ProbeKey KeyOf(const Frame& f, uint64_t epoch, fl::LayerMask first, fl::LayerMask second = {},
                   float slope = 0) const {
        return {epoch, f.c, f.w, f.h, f.r, f.d, first, second, bounce, slope};
    }
    // The last ground probe.
    struct GroundAnswer {
        bool valid = false;
        ProbeKey key;
        bool grounded = false;
        bool setPlatform = false;  // a hit set `platform` (else it was left as it was)
        fl::Entity* platform = nullptr;
    } ground_;
    // The last front strip: walls and blocks.
    struct FrontAnswer {
        bool valid = false;
        ProbeKey key;
        bool wall = false, block = false;
    } front_;
    const FrontAnswer& FrontHits();
    // The last cliff ray on each side (ahead, behind).
    struct CliffAnswer {
        bool valid = false;
        ProbeKey key;
        bool cliff = false;
    } cliff_[2];
};

}  // namespace frost
