// The physics layer in one include: bodies, colliders, the world module and its queries.
#pragma once

#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision_matrix.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/shape_collider.h"
