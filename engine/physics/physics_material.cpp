/*
 * Makes friction and bounciness readable by name from JSON material records.
 */
#include "engine/physics/physics_material.h"

namespace fl {

FL_DESCRIBE_RECORD(PhysicsMaterial) {
    type.Field("friction", &PhysicsMaterial::friction).Field("bounciness", &PhysicsMaterial::bounciness);
}

}  // namespace fl
