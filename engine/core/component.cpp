/*
 * Gives components their pooled memory and passes enable changes and frame routines on to the
 * world, which is reached through the owning entity. Without an entity or a world, flags still
 * change but no routine starts.
 */
#include "engine/core/component.h"

#include "engine/core/block_pool.h"
#include "engine/core/entity.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace fl {
namespace {
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool;  // never freed: components may outlive statics
    return *pool;
}
}  // namespace

void* Component::operator new(std::size_t size) { return Pool().Allocate(size); }
// The virtual destructor makes size that of the object's real type, so the block returns to the
// size class it came from.
void Component::operator delete(void* p, std::size_t size) noexcept { Pool().Free(p, size); }

World* Component::GetWorld() const { return entity ? entity->GetWorld() : nullptr; }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (entity && entity->GetWorld()) entity->GetWorld()->OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !destroyed && entity && entity->ActiveInHierarchy();
}

const std::string& Component::TypeName() const {
    // Static because the caller gets a reference, which must outlive the call.
    static const std::string none;
    const TypeInfo* t = Registry::Get().Of(*this);
    return t ? t->name : none;
}

RoutineId Component::StartRoutine(Routine routine) {
    World* w = GetWorld();
    if (!w || destroyed) return {};
    return w->Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId& id) {
    if (id && GetWorld()) GetWorld()->Routines().Stop(id);
    id = {};
}

void Component::StopAllRoutines() {
    if (GetWorld()) GetWorld()->Routines().StopAll(this);
}

}  // namespace fl
