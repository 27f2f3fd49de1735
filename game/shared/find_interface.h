// Finding what a blow, a stun or a freeze acts on. Hazards, projectiles, bump blocks and
// ice all look for the receiving interface the same way, so they agree on what counts.
#pragma once

#include "engine/core/entity.h"

namespace frost {

// The first component implementing I on the entity itself, then on its active children
// depth first; null when none (or for a missing or inactive entity).
template <class I>
I* FindOnEntityOrChildren(const fl::Entity* e) {
    return e ? e->GetComponentInChildren<I>() : nullptr;
}

// The first component implementing I on the entity itself; its children are not searched.
template <class I>
I* FindOnEntity(const fl::Entity* e) {
    return e ? e->GetComponent<I>() : nullptr;
}

}  // namespace frost
