/*
 * Implements the entity tree: transforms, active state, tags, layers and component ownership.
 * Setters change local values, then mark cached world matrices dirty down the subtree and tell
 * listening components; WorldMatrix rebuilds a matrix from the parent's when it is next read.
 * Rotation is 2D, with a half turn about y treated as a mirror in x, and the angle code has to
 * follow that mirror through the parents. Changes of activity, tags and components are passed on
 * to the world.
 */
#include "engine/core/entity.h"

#include <algorithm>
#include <utility>

#include "engine/core/block_pool.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace fl {

// Applies o first, then this, so a parent goes on the left. Depth only adds up: scale and rotation
// never touch z.
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.t = Apply(o.t);
    r.z = z + o.z;
    return r;
}

Affine2 Affine2::Inverse() const {
    Affine2 r;
    float det = Determinant();
    // A node scaled to zero has no inverse; the tiny determinant keeps the division from being by
    // zero, at the price of huge values.
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.t = {-(r.a * t.x + r.c * t.y), -(r.b * t.x + r.d * t.y)};
    r.z = -z;
    return r;
}

namespace {

// True strictly between 90 and 270 degrees, either sign: 180, -180 and 540 count, 90 and 270 do
// not.
bool IsHalfTurn(float degrees) {
    float m = std::fmod(std::fabs(degrees), 360.0f);
    return m > 90.0f && m < 270.0f;
}

// Brings an angle to the 0 to 360 range. fmod keeps the sign of its input, so -30 stays -30 and
// needs the added turn to become 330.
float WrapDegrees(float deg) {
    float m = std::fmod(deg, 360.0f);
    if (m < 0) m += 360.0f;
    return m;
}

}  // namespace

namespace {
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool;  // never freed, like the components' pool
    return *pool;
}
}  // namespace

void* Entity::operator new(std::size_t size) { return Pool().Allocate(size); }
// The pool picks its free list from size, so it has to match what operator new was given.
void Entity::operator delete(void* p, std::size_t size) noexcept { Pool().Free(p, size); }

Entity::Entity(World* w, std::string n) : world(w), name(std::move(n)) {}

Entity::~Entity() { *slot = nullptr; }

void Entity::SetTag(std::string value) {
    if (value == tag) return;
    // The tag already holds the new value when Retag runs, so the old one is passed along.
    std::string old = std::exchange(tag, std::move(value));
    world->Retag(this, old);
}

void Entity::SetLayer(int value) {
    // Clamped before the comparison, so asking for 40 on layer 31 changes nothing and leaves
    // layerChanges alone.
    value = std::clamp(value, 0, 31);
    if (value == layer) return;
    layer = value;
    ++layerChanges;
}

bool Entity::ActiveInHierarchy() const {
    for (const Entity* e = this; e; e = e->parent)
        if (!e->activeSelf) return false;
    return !destroyed;
}

// The world hears only of changes in effective activity. Under an inactive parent activeSelf
// flips, but both readings are false and no call is made.
void Entity::SetActive(bool value) {
    if (activeSelf == value) return;
    bool was = ActiveInHierarchy();
    activeSelf = value;
    bool now = ActiveInHierarchy();
    if (!world) return;
    if (!was && now) world->OnEntityActivated(this);
    if (was && !now) world->OnEntityDeactivated(this);
}

void Entity::SetParent(Entity* newParent, bool keepWorldPosition) {
    if (newParent == parent || newParent == this) return;
    // A cycle would make the walks up the parents endless, so a move under a descendant is
    // refused.
    if (newParent && newParent->IsDescendantOf(this)) return;
    // World pose and activity are read while the old parent is still linked; afterwards they could
    // not be recovered.
    Vec3 worldPos = Position();
    Vec3 worldEuler = Euler();
    bool wasActive = ActiveInHierarchy();
    if (parent) {
        auto& sib = parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent = newParent;
    if (parent) parent->children.push_back(this);
    MarkWorldDirty();
    if (keepWorldPosition) {
        localPosition = {0, 0, 0};
        // Solve the local transform that keeps the world pose.
        if (parent) {
            // Expresses the old world point in the new parent's space. Depth is a plain difference
            // because matrices only add z.
            Vec2 local = parent->InverseTransformPoint(worldPos.xy());
            localPosition = {local.x, local.y, worldPos.z - parent->Position().z};
        } else {
            localPosition = worldPos;
        }
        SetEuler(worldEuler);
    }
    bool nowActive = ActiveInHierarchy();
    if (world) {
        if (!wasActive && nowActive) world->OnEntityActivated(this);
        if (wasActive && !nowActive) world->OnEntityDeactivated(this);
    }
    NotifyTransformChanged();
}

// Walks the path one name at a time, taking the first living child that matches. Empty parts and
// "." are skipped, so "Arm//Hand" equals "Arm/Hand" and an empty path gives this entity; a missing
// name gives null.
Entity* Entity::FindChild(const std::string& path) const {
    const Entity* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty() && part != ".") {
            const Entity* next = nullptr;
            for (Entity* c : cur->children)
                if (!c->IsDestroyed() && c->name == part) {
                    next = c;
                    break;
                }
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Entity*>(cur);
}

// An entity is not its own descendant, which is why SetParent tests for itself separately.
bool Entity::IsDescendantOf(const Entity* other) const {
    for (const Entity* e = parent; e; e = e->parent)
        if (e == other) return true;
    return false;
}

Entity* Entity::Root() {
    Entity* e = this;
    while (e->parent) e = e->parent;
    return e;
}

void Entity::SetLocalPosition(Vec3 p) {
    localPosition = p;
    NotifyTransformChanged();
}

void Entity::SetLocalEuler(Vec3 e) {
    localEuler = e;
    NotifyTransformChanged();
}

void Entity::SetLocalScale(Vec3 s) {
    localScale = s;
    NotifyTransformChanged();
}

Affine2 Entity::LocalMatrix() const {
    float rad = localEuler.z * kDegToRad;
    float cs = std::cos(rad), sn = std::sin(rad);
    // A half turn about y negates the x row only: with no z rotation and unit scale, a is -1 and d
    // stays 1. The x angle has no effect here.
    float m = IsHalfTurn(localEuler.y) ? -1.0f : 1.0f;
    Affine2 r;
    r.a = m * cs * localScale.x;
    r.b = sn * localScale.x;
    r.c = -m * sn * localScale.y;
    r.d = cs * localScale.y;
    r.t = localPosition.xy();
    r.z = localPosition.z;
    return r;
}

// Reading a child cleans its ancestors first, so a clean node never sits below a dirty one.
// MarkWorldDirty relies on this to stop early.
Affine2 Entity::WorldMatrix() const {
    if (worldDirty) {
        worldMatrix = parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
        worldDirty = false;
    }
    return worldMatrix;
}

void Entity::MarkWorldDirty() {
    if (worldDirty) return;  // its descendants are dirty already
    worldDirty = true;
    for (Entity* ch : children) ch->MarkWorldDirty();
}

Vec3 Entity::Position() const {
    Affine2 m = WorldMatrix();
    return {m.t.x, m.t.y, m.z};
}

void Entity::SetPosition(Vec3 p) {
    if (parent) {
        Vec2 local = parent->InverseTransformPoint(p.xy());
        localPosition = {local.x, local.y, p.z - parent->Position().z};
    } else {
        localPosition = p;
    }
    NotifyTransformChanged();
}

// Two mirrors cancel, so only an odd number of half turns from here to the root counts.
bool Entity::Mirrored() const {
    bool m = false;
    for (const Entity* e = this; e; e = e->parent)
        if (IsHalfTurn(e->localEuler.y)) m = !m;
    return m;
}

float Entity::RotationZ() const {
    Affine2 m = WorldMatrix();
    // Undoes the mirror before measuring. Mirrored at 30 degrees, a is -0.866 and b is 0.5; with a
    // negated, atan2 gives 30 rather than 150.
    float a = Mirrored() ? -m.a : m.a;
    float deg = std::atan2(m.b, a) * kRadToDeg;
    float w = WrapDegrees(deg);
    // Rounding can leave an angle just below zero, which wraps to almost 360; it is reported as 0.
    if (w > 359.999f) w = 0;
    return Approximately(w, 0.0f, 1e-4f) ? 0.0f : w;
}

Vec3 Entity::Euler() const { return {0.0f, Mirrored() ? 180.0f : 0.0f, RotationZ()}; }

// Finds the local angles that give this world rotation under the current parent. For a plain
// parent at 30 degrees and a wanted mirrored 50, the node is mirrored locally and gets 50 + 30 =
// 80.
void Entity::SetEuler(Vec3 e) {
    bool worldMirror = IsHalfTurn(e.y);
    bool parentMirror = parent ? parent->Mirrored() : false;
    float parentAngle = parent ? parent->RotationZ() : 0.0f;
    bool localMirror = worldMirror != parentMirror;
    // A mirrored node turns the parent's angle the other way.
    float localZ = localMirror ? e.z + parentAngle : e.z - parentAngle;
    localEuler = {e.x, localMirror ? 180.0f : 0.0f, WrapDegrees(localZ)};
    NotifyTransformChanged();
}

// Multiplies the scales axis by axis up to the root, leaving rotation out of account.
Vec3 Entity::LossyScale() const {
    Vec3 s = localScale;
    for (const Entity* e = parent; e; e = e->parent) s = {s.x * e->localScale.x, s.y * e->localScale.y, s.z * e->localScale.z};
    return s;
}

Vec2 Entity::Right() const { return WorldMatrix().ApplyVector({1, 0}).Normalized(); }

// Writes the pose without calling OnTransformChanged, unlike SetPosition and SetEuler. Local
// depth, scale and mirroring stay as they were, so the angle's sign follows the existing local y.
void Entity::SetPoseFromPhysics(Vec2 worldPosition, float worldRotationZ) {
    if (parent) {
        Vec2 local = parent->InverseTransformPoint(worldPosition);
        localPosition.x = local.x;
        localPosition.y = local.y;
    } else {
        localPosition.x = worldPosition.x;
        localPosition.y = worldPosition.y;
    }
    MarkWorldDirty();
    float parentAngle = parent ? parent->RotationZ() : 0.0f;
    float local = IsHalfTurn(localEuler.y) ? worldRotationZ + parentAngle : worldRotationZ - parentAngle;
    localEuler.z = WrapDegrees(local);
    MarkWorldDirty();
    // Children with bodies of their own are driven by physics too; others follow.
}

// Returns null for an unknown type name or a type that has no create function.
Component* Entity::AddComponent(const std::string& typeName) {
    const TypeInfo* t = Registry::Get().Find(typeName);
    if (!t || !t->create) return nullptr;
    auto c = t->create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void Entity::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before the world is told, so code run from OnComponentAdded can already
    // reach the entity.
    raw->entity = this;
    components.push_back(std::move(c));
    ForgetLookups();
    if (world) world->OnComponentAdded(raw);
}

// OnDisable runs only if OnEnable did, and before the component counts as destroyed; OnDestroy
// runs after. The object stays in the list here, and the entity is queued in the world's stripped
// list.
void Entity::DestroyComponent(Component* c) {
    if (!c || c->entity != this || c->destroyed) return;
    if (world) {
        if (c->enabledCalled) {
            c->enabledCalled = false;
            c->OnDisable();
        }
        world->Routines().StopAll(c);
        c->destroyed = true;
        ForgetLookups();
        c->OnDestroy();
        world->componentsDirty = true;
        world->stripped.push_back(this);
    }
}

void Entity::NotifyTransformChanged() {
    MarkWorldDirty();  // before any listener reads a matrix
    NotifyTransformListeners();
}

// Goes through the whole subtree, parents before children, since a move here shifts every
// descendant too.
void Entity::NotifyTransformListeners() {
    for (auto& c : components)
        if (c->listensToTransform && !c->destroyed) c->OnTransformChanged();
    for (Entity* ch : children) ch->NotifyTransformListeners();
}

}  // namespace fl
