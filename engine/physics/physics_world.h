// PhysicsWorld: the engine module that runs Box2D for one World.
//
// Installed in every run by the "physics" engine module; tests add it by hand:
//   fl::World world;  world.AddSystem<fl::PhysicsWorld>(world);
// Settings come from the "physics" section of content/project.json:
//   { "gravity": [0, -9.81], "queriesHitTriggers": true,
//     "velocityIterations": 8, "positionIterations": 3,
//     "ignoreLayerCollisions": [["Player", "Enemy"]] }
//
// Queries (reach them through PhysicsWorld::Of(world)):
//   - A collider is on a mask when its entity's layer bit is set. Triggers are seen unless
//     "queriesHitTriggers" is false. Disabled colliders are never seen.
//   - Rays hit the rounded surface (core box grown by its edge radius). A ray starting
//     inside or on the surface of a collider hits it at distance 0, point = origin,
//     normal = -direction.
//   - Edges and chains (tilemap outlines) are met at the line itself, without Box2D's skin.
//   - Boxes (casts of length 0 and overlaps) test the exact shapes. Touching counts: a
//     shape whose distance to the box is 0 (within 1e-5) overlaps it.
#pragma once

#include <box2d/b2_math.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Contact;
class b2PolygonShape;
struct b2AABB;

namespace fl {

class Body;
class Collider;

struct PhysicsSettings {
    Vec2 gravity{0, -9.81f};
    bool queriesHitTriggers = true;
    int velocityIterations = 8;
    int positionIterations = 3;

    // Reads the "physics" section (missing fields keep their defaults); errors name `file`.
    static PhysicsSettings FromJson(const Json& section, const std::string& file);
};

// One hit of a ray or box query. Empty (false) when nothing was hit.
struct RaycastHit {
    Collider* collider = nullptr;
    Entity* entity = nullptr;  // entity of the collider's body, or of the collider
    Body* body = nullptr;      // the Body component, null for colliders without one
    Vec2 point;
    Vec2 normal;               // surface normal at the point, pointing out of the collider
    float distance = 0;        // along the query direction; 0 when it starts overlapping
    float fraction = 0;        // distance / query length (0 for length 0)
    explicit operator bool() const { return collider != nullptr; }
};

// Plain lists for a debug overlay, in world units.
struct DebugLine {
    Vec2 a, b;
    Color color;
};
struct DebugPolygon {
    std::vector<Vec2> points;  // closed outline (rounded shapes are drawn with their radius)
    bool closed = true;
    Color color;
};
struct PhysicsDebugData {
    std::vector<DebugPolygon> shapes;  // every fixture
    std::vector<DebugLine> rays;       // rays cast during the last step and since
    std::vector<DebugPolygon> boxes;   // boxes cast during the last step and since
};

class PhysicsWorld : public System {
public:
    // Settings from the project; `world` is the World this module serves.
    explicit PhysicsWorld(World& world);
    PhysicsWorld(World& world, const PhysicsSettings& settings);
    PhysicsWorld();  // serves World::Current()
    ~PhysicsWorld() override;

    // The physics of a world (null when it has none) / of the current world.
    static PhysicsWorld* Of(const World* world);
    static PhysicsWorld* Current();

    const PhysicsSettings& Settings() const { return settings; }
    void SetGravity(Vec2 g);
    void SetQueriesHitTriggers(bool value) {
        if (value != settings.queriesHitTriggers) TouchAllLayers();
        settings.queriesHitTriggers = value;
    }
    CollisionMatrix& Matrix() { return matrix; }
    const CollisionMatrix& Matrix() const { return matrix; }
    // Call after changing the matrix so running contacts follow it.
    void RefilterAll();

    // Colliders that never touch each other (on), and again (off).
    void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    // ---- queries ------------------------------------------------------------------------
    // First hit along the ray (direction need not be unit length), or empty.
    RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask = LayerMask::Everything());
    // Every collider the ray meets, nearest first (one hit per collider).
    std::vector<RaycastHit> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                       LayerMask mask = LayerMask::Everything());
    // The same into `hits` (cleared first), for probes that run every step.
    void RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask, std::vector<RaycastHit>& hits);
    // Box of `size` at `center`, turned by `angleDegrees`, swept along `direction` for
    // `distance`. Length 0: the collider overlapping the box (nearest to its centre),
    // distance 0, point = nearest point of that collider to the centre. Empty when none.
    RaycastHit BoxCast(Vec2 center, Vec2 size, float angleDegrees, Vec2 direction, float distance = 0,
                       LayerMask mask = LayerMask::Everything());
    // Every collider overlapping the box, nearest to its centre first.
    std::vector<Collider*> OverlapBox(Vec2 center, Vec2 size, float angleDegrees = 0,
                                      LayerMask mask = LayerMask::Everything());
    // Does any collider overlap the box (OverlapBox's list is not empty)?
    bool OverlapsBox(Vec2 center, Vec2 size, float angleDegrees = 0, LayerMask mask = LayerMask::Everything());
    // Every collider containing the point.
    std::vector<Collider*> OverlapPoint(Vec2 point, LayerMask mask = LayerMask::Everything());

    // ---- debug drawing ------------------------------------------------------------------
    PhysicsDebugData DebugDraw();
    void SetRecordCasts(bool value) { recordCasts = value; }

    // ---- frame hooks --------------------------------------------------------------------
    void PhysicsStep(float dt) override;  // steps Box2D, writes poses back, delivers contacts
    int StepCount() const { return stepCount; }
    int BodyCount() const;
    b2World* Native() { return native.get(); }

    // Makes fixtures and attachments current (done before every step and query).
    void Sync();
    // Changes whenever what a query on `mask` could find may have changed (a step moved a
    // collider on it, one was moved, reshaped, added or removed, a layer or the trigger
    // setting changed): while it holds, the same query gives the same answer. Syncs first.
    uint64_t QueryEpoch(LayerMask mask);

private:
    friend class Body;
    friend class Collider;
    class Listener;
    class Filter;
    struct PairKey {
        uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
    };
    // The key of an unordered pair: lower id first.
    static PairKey KeyOf(const Collider* a, const Collider* b) {
        return a->id < b->id ? PairKey{a->id, b->id} : PairKey{b->id, a->id};
    }
    struct PairState {
        Collider* a = nullptr;
        Collider* b = nullptr;
        int touching = 0;  // fixture contacts currently reported
        bool trigger = false;
        bool held = false;     // fixtures being rebuilt: the contact may come back
        int beganStep = 0;
    };
    enum class EventKind { TRIGGER_ENTER, TRIGGER_STAY, TRIGGER_EXIT, COLLISION_BEGIN, COLLISION_END };
    struct PendingEvent {
        EventKind kind;
        uint64_t a, b;  // collider ids
        std::vector<ContactPoint> points;  // normals from a towards b
        Vec2 relativeVelocity;             // b minus a
    };

    void Init(const PhysicsSettings& s);
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Body* b);
    void Unregister(Body* b);
    void DestroyFixtures(Collider* c);
    void DestroyFixture(Collider* c, b2Fixture* f);
    void RestoreMass(b2Body* body);
    void Attach(Collider* c);
    void RegisterExisting();
    void MarkDirty(Collider* c);
    void OnContactBegin(b2Contact* contact);
    void OnContactEnd(b2Contact* contact);
    void OnPreSolve(b2Contact* contact);
    void PairTouch(Collider* a, Collider* b, bool trigger, b2Contact* contact);
    void PairRelease(Collider* a, Collider* b);
    void Queue(PendingEvent e);
    void Deliver();
    void DeliverOne(const PendingEvent& e);
    bool Sees(const Collider* c, LayerMask mask) const;
    // The Body the collider's fixtures are simulated with (null on a static body of its own).
    static Body* SimulatedBody(const Collider* c);
    static RaycastHit HitOn(Collider* c);
    // A fixture child in the query index.
    struct Candidate {
        b2Fixture* fixture = nullptr;
        Collider* collider = nullptr;
        int child = 0;
        int order = 0;  // place among its collider's fixture children
    };
    // Fixture children on `mask` (and seen by queries) whose boxes touch `box`.
    const std::vector<Candidate>& Candidates(const b2AABB& box, LayerMask mask);
    static bool Touches(const Candidate& k, const b2PolygonShape& box, const b2Transform& xf, const b2AABB& aabb);
    // Colliders with solid outlines whose box holds `point`.
    const std::vector<Collider*>& OutlinedAt(Vec2 point);
    void TrackOutline(Collider* c);
    void ForgetOutline(Collider* c);
    void IndexForQueries(Collider* c, b2Vec2 moved = b2Vec2(0, 0));
    void IndexBodyForQueries(b2Body* body, b2Vec2 moved = b2Vec2(0, 0));
    void MarkQueryStale(b2Body* body, b2Vec2 moved);
    void ForgetStale(Collider* c);
    void ForgetQueryProxies(Collider* c);
    void RecordRay(Vec2 a, Vec2 b, bool hit);
    void RecordBox(Vec2 center, Vec2 size, float angleDegrees, bool hit);

    World* world = nullptr;
    PhysicsSettings settings;
    CollisionMatrix matrix;
    std::unique_ptr<b2World> native;
    std::unique_ptr<Listener> listener;
    std::unique_ptr<Filter> filter;
    std::vector<Collider*> colliders;  // registered: enabled and active
    std::vector<Body*> bodies;
    std::vector<Collider*> dirty;
    struct QueryIndex;  // outlines by box and reused query buffers
    std::unique_ptr<QueryIndex> index;
    bool rebuilding = false;
    std::unordered_map<uint64_t, Collider*> live;
    uint64_t unregistrations = 0;  // colliders that have left `live` so far
    std::vector<Component*> receiverScratch;
    std::unordered_set<PairKey, PairHash> ignored;
    std::unordered_map<PairKey, PairState, PairHash> pairs;
    std::unordered_set<b2Contact*> reportedContacts;  // contacts counted in their pair
    std::unordered_map<b2Contact*, bool> oneWaySolid;  // one-way contact → landed on (else passing)
    std::vector<PendingEvent> pending;
    bool structureDirty = false;
    bool stepping = false;
    bool delivering = false;
    int stepCount = 0;
    float lastDt = 0.02f;
    uint64_t seenBodyRemovals = 0;
    uint64_t seenLayerChanges = 0;
    // What queries see changed: a layer's epoch is the count of changes when it last changed.
    uint64_t changes = 0;
    uint64_t layerEpochs[32] = {};
    void TouchLayer(int layer) {
        if (layer >= 0 && layer < 32) layerEpochs[layer] = ++changes;
    }
    void TouchAllLayers() {
        ++changes;
        for (uint64_t& e : layerEpochs) e = changes;
    }
    void Touch(const Collider* c);  // its layer and the one it is filed under
    bool recordCasts = true;
    std::vector<DebugLine> castRays, lastRays;
    std::vector<DebugPolygon> castBoxes, lastBoxes;
};

}  // namespace fl
