// Which way a blow comes. Crates and blocks of ice are there to be stood on: a unit that
// lands on one sinks a little into it, and the probes on its feet then reach the thing it
// stands on. Those blows come from above and are refused; blows from below and from the
// side, and those of projectiles, shells and the terrain's own probes, are taken.
#pragma once

namespace fl {
class BoxCollider;
class Entity;
}  // namespace fl

namespace frost {

// True when `hitter` is a probe or trigger carried by a unit (not a body of its own) and
// that unit's feet are above the middle of `box`.
bool IsBlowFromAbove(const fl::Entity* hitter, const fl::BoxCollider* box);

}  // namespace frost
